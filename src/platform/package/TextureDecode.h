// PNG and JPG bytes from outside (packages, models) into a texture, refusing images too large to hold.
#pragma once

#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tw {

constexpr int kMaxTextureSide = 8192;

// nullptr with `error` set when the bytes are not a PNG or JPG image or are larger than kMaxTextureSide.
std::shared_ptr<Texture> DecodeTexture(const uint8_t* data, size_t size, const std::string& name, std::string* error);

} // namespace tw
