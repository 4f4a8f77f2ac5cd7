/*
 * Converts JSON text to the packed form of a data file and back. Encoding scrambles the text,
 * writes the header by hand and appends raw LZMA data, while decoding lets liblzma parse that
 * header and then unscrambles the result. Both directions drive liblzma through one shared loop,
 * so the header fields must match the options given to the encoder.
 */
#include "content/DataFile.h"

#include "content/Report.h"
#include "resources/Scrambler.h"

#include <lzma.h>

#include <memory>

namespace tw::content {

namespace {

// A 1 MiB dictionary covers any data file we ship and keeps the game's decoder memory small.
constexpr uint32_t kDictionarySize = 1u << 20;
// The decoder's memory follows the dictionary size named in the file's header, so this cap makes
// an oversized request fail instead of being allocated.
constexpr uint64_t kDecoderMemoryLimit = 64u << 20;
constexpr int kPreset = 6;

struct StreamEnd {
    void operator()(lzma_stream* s) const { lzma_end(s); }
};

// Expects all input to be set on the stream already, which is why LZMA_FINISH is passed from the
// first call. Truncated input ends in LZMA_BUF_ERROR, so it throws rather than looping.
void Run(lzma_stream& stream, Bytes& out, const char* what) {
    uint8_t chunk[1 << 16];
    for (;;) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
        // Output is taken before the result is checked, because the call that returns
        // LZMA_STREAM_END can also deliver the last bytes.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (ret == LZMA_STREAM_END) return;
        if (ret != LZMA_OK) throw ContentError(fmt::format("{}: liblzma error {}", what, static_cast<int>(ret)));
    }
}

void PutLittleEndian(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

Bytes EncodeDataFile(std::string_view json) {
    Bytes plain(json.begin(), json.end());
    scrambler::ScrambleInPlace(plain.data(), plain.size());

    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, kPreset)) throw ContentError("liblzma rejected the preset");
    options.dict_size = kDictionarySize;
    // LZMA1EXT without the end-marker flag writes no end marker: the header carries the real size instead.
    options.ext_flags = 0;
    lzma_set_ext_size(options, plain.size());
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) throw ContentError("liblzma could not start the encoder");
    std::unique_ptr<lzma_stream, StreamEnd> guard(&stream);

    Bytes out;
    // One byte packs three options: preset 6 has pb 2, lp 0 and lc 3, giving (2 * 5 + 0) * 9 + 3 =
    // 93.
    out.push_back(static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc));
    PutLittleEndian(out, options.dict_size, 4);
    PutLittleEndian(out, plain.size(), 8);
    stream.next_in = plain.data();
    stream.avail_in = plain.size();
    Run(stream, out, "LZMA encoding");
    return out;
}

std::string DecodeDataFile(const Bytes& file) {
    if (file.size() < kDataFileHeaderSize) throw ContentError("shorter than the 13-byte data-file header");
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, kDecoderMemoryLimit) != LZMA_OK)
        throw ContentError("liblzma could not start the decoder");
    std::unique_ptr<lzma_stream, StreamEnd> guard(&stream);
    stream.next_in = file.data();
    stream.avail_in = file.size();
    Bytes plain;
    Run(stream, plain, "LZMA decoding");
    scrambler::UnscrambleInPlace(plain.data(), plain.size());
    return std::string(plain.begin(), plain.end());
}

} // namespace tw::content
