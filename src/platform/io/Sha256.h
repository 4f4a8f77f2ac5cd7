// SHA-256 digests of byte buffers, as lowercase hexadecimal text: what the content tool publishes for every
// resource version and what the loader checks downloads and cached files against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw::sha256 {

// 64 lowercase hex digits.
std::string Hex(const uint8_t* data, size_t size);
inline std::string Hex(const std::vector<uint8_t>& bytes) { return Hex(bytes.data(), bytes.size()); }
inline std::string Hex(std::string_view text) {
    return Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Whether `digest` has the form of a digest: 64 hex digits (either case).
bool IsHexDigest(std::string_view digest);

} // namespace tw::sha256
