// Decoding of LZMA-alone (.lzma) streams: 13-byte header (properties, dictionary size, decompressed size,
// which may be -1 for "until the end marker") followed by the compressed data.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tw {

class LzmaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws LzmaError with a clear message on a short, truncated or corrupt stream, bad properties, a
// dictionary that needs more than `memoryLimit` bytes, or more than 64 MiB of output.
std::vector<uint8_t> DecompressLzmaAlone(const uint8_t* data, size_t size, uint64_t memoryLimit = 256ull * 1024 * 1024);

} // namespace tw
