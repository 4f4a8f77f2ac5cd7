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
    // Trust the declared size only up to a bound: a hostile header must not make us zero megabytes up front.
    // Beyond it the buffer grows with what really comes out.
    constexpr size_t kReserveCap = 1024 * 1024;
    out.resize(declared >= 0 ? static_cast<size_t>(std::min<int64_t>(declared, kReserveCap)) : std::min<size_t>(size * 4 + 4096, kReserveCap));
    strm.next_in = data;
    strm.avail_in = size;
    size_t produced = 0;
    for (;;) {
        if (produced == out.size()) {
            // A few bytes of LZMA can expand to gigabytes; no data file comes near this.
            if (out.size() >= kMaxOutput) {
                lzma_end(&strm);
                throw LzmaError("LZMA data expands to more than " + std::to_string(kMaxOutput) + " bytes");
            }
            out.resize(std::min(out.size() * 2 + 4096, kMaxOutput));
        }
        strm.next_out = out.data() + produced;
        strm.avail_out = out.size() - produced;
        ret = lzma_code(&strm, LZMA_FINISH);
        produced = out.size() - strm.avail_out;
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
    if (declared >= 0 && produced != static_cast<uint64_t>(declared))
        throw LzmaError("LZMA stream is truncated: " + std::to_string(produced) + " of " + std::to_string(declared) +
                        " bytes");
    out.resize(produced);
    return out;
}

} // namespace tw
