// Test data in the game's own file formats: .jsn data files (LZMA-alone around scrambled UTF-8 JSON),
// a small PNG, and plain file helpers.
#pragma once

#include "resources/Scrambler.h"

#include <lzma.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::test {

// Scrambles first and compresses second, so a reader has to decompress and then unscramble. Throws
// on any encoder failure and never returns a partial file.
inline std::vector<uint8_t> MakeJsn(const std::string& json) {
    std::vector<uint8_t> scrambled(json.begin(), json.end());
    scrambler::ScrambleInPlace(scrambled.data(), scrambled.size());
    lzma_options_lzma options;
    // lzma_lzma_preset returns true on failure, unlike the calls below, which return a status
    // code.
    if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("lzma preset");
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK) throw std::runtime_error("lzma_alone_encoder");
    // The encoder gets a single call, so the whole result must fit. The extra 1024 bytes leave
    // room for the header and for short input that grows; if space ran out, the call would not
    // reach LZMA_STREAM_END and the function would throw.
    std::vector<uint8_t> out(scrambled.size() + 1024);
    stream.next_in = scrambled.data();
    stream.avail_in = scrambled.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    size_t size = out.size() - stream.avail_out;
    // The encoder is released before the status is checked, so the throw below does not leak it.
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("lzma_code");
    out.resize(size);
    return out;
}

// A 3 x 2 opaque red PNG.
inline std::vector<uint8_t> RedPng3x2() {
    return {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
            0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d,
            0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
            0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0,
            0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Opening this way truncates an existing file, and binary mode keeps line endings unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}
inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}
// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace tw::test
