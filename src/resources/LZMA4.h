// The thin LZMA wrapper the data-file decoder calls.
#pragma once

#include <cstdint>
#include <vector>

class LZMA4 {
public:
    // Decompresses an LZMA-alone stream. Throws on a stream shorter than its 13-byte header
    // ("Input stream is not valid") and on any data the decoder rejects.
    static std::vector<uint8_t> Decompress(const std::vector<uint8_t>& bytes);
};
