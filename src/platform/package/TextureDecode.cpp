/*
 * Checks encoded image bytes before they are decoded into a texture. The size in the header is
 * read first and compared with the limit, so the cost of decoding is bounded before any pixels are
 * allocated.
 */
#include "platform/package/TextureDecode.h"

#include <stb/stb_image.h>

#include <climits>

namespace tw {

std::shared_ptr<Texture> DecodeTexture(const uint8_t* data, size_t size, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
        if (error) *error = why;
        return nullptr;
    };
    if (!data || size == 0) return fail("no image bytes");
    // stb_image takes the length as an int, so a larger size would be cut off in the cast.
    if (size > static_cast<size_t>(INT_MAX)) return fail("image too large");
    int w = 0, h = 0, n = 0;
    // The header first: a few bytes can claim an image of gigabytes.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n))
        return fail(std::string("not a PNG or JPG image (") + stbi_failure_reason() + ")");
    // Each side is limited by itself: 8193x10 is refused, while 8192x8192 passes and needs 256 MiB
    // at four bytes per pixel.
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide)
        return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
                    std::to_string(kMaxTextureSide) + " on a side");
    auto texture = Texture::FromImage(data, size, name);
    if (!texture) return fail(std::string("image does not decode (") + stbi_failure_reason() + ")");
    return texture;
}

} // namespace tw
