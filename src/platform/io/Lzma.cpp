#include "platform/io/Lzma.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tw {

namespace {
constexpr size_t kMaxOutput = 64ull * 1024 * 1024;
}

std::vector<uint8_t> DecompressLzmaAlone(const uint8_t* data, size_t size, uint64_t memoryLimit) {
    if (size < 13) throw LzmaError("Input stream is not valid");
    if (data[0] >= 9 * 5 * 5) throw LzmaError("Invalid LZMA properties byte " + std::to_string(data[0]));
    int64_t declared = 0;
    std::memcpy(&declared, data + 5, 8); // little-endian hosts only, as every target is

    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_alone_decoder(&strm, memoryLimit);
    if (ret != LZMA_OK) throw LzmaError("LZMA decoder could not start (" + std::to_string(ret) + ")");

    std::vector<uint8_t> out;
    // Trust the declared size only up to a bound: a hostile header must not reserve gigabytes up front. The
    // room is only reserved, never zeroed; the decoder writes into a chunk that is appended.
    constexpr int64_t kReserveCap = 64ll * 1024 * 1024;
    out.reserve(declared >= 0 ? static_cast<size_t>(std::min(declared, kReserveCap)) : size * 4 + 4096);
    strm.next_in = data;
    strm.avail_in = size;
    std::vector<uint8_t> chunk(64 * 1024);
    for (;;) {
        strm.next_out = chunk.data();
        strm.avail_out = chunk.size();
        ret = lzma_code(&strm, LZMA_FINISH);
        const size_t made = chunk.size() - strm.avail_out;
        // A few bytes of LZMA can expand to gigabytes; no data file comes near this.
        if (out.size() + made > kMaxOutput) {
            lzma_end(&strm);
            throw LzmaError("LZMA data expands to more than " + std::to_string(kMaxOutput) + " bytes");
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(made));
        if (ret == LZMA_STREAM_END) break;
        if (ret == LZMA_OK) continue;
        lzma_end(&strm);
        switch (ret) {
        case LZMA_MEMLIMIT_ERROR:
            throw LzmaError("LZMA dictionary needs more memory than the limit of " + std::to_string(memoryLimit) +
                            " bytes");
        case LZMA_FORMAT_ERROR:
        case LZMA_OPTIONS_ERROR: throw LzmaError("Input stream is not a valid LZMA stream (bad header)");
        case LZMA_BUF_ERROR: throw LzmaError("LZMA stream is truncated");
        case LZMA_DATA_ERROR:
            throw LzmaError(declared >= 0 ? "LZMA data is corrupt or ends before its declared size"
                                          : "LZMA data is corrupt");
        case LZMA_MEM_ERROR: throw LzmaError("Out of memory while decoding LZMA data");
        default: throw LzmaError("LZMA decoding failed (" + std::to_string(ret) + ")");
        }
    }
    lzma_end(&strm);
    if (declared >= 0 && out.size() != static_cast<uint64_t>(declared))
        throw LzmaError("LZMA stream is truncated: " + std::to_string(out.size()) + " of " + std::to_string(declared) +
                        " bytes");
    return out;
}

} // namespace tw
