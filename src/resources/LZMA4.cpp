/*
 * Hands the whole buffer to the platform's LZMA-alone decoder.
 */
#include "resources/LZMA4.h"

#include "platform/io/Lzma.h"

std::vector<uint8_t> LZMA4::Decompress(const std::vector<uint8_t>& bytes) {
    return tw::DecompressLzmaAlone(bytes.data(), bytes.size());
}
