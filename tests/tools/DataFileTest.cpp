/*
 * Checks the encoded data file format from both sides: text is encoded, then read back by liblzma,
 * by the content tool's decoder and by the game's reader, and all must return the same bytes. The
 * file is a 13-byte header (properties, dictionary size, text size) followed by LZMA data, and the
 * text is scrambled before it is compressed, so a reader decompresses first and unscrambles after.
 * Further tests fix the header values, the lack of an end marker, repeatable output and the
 * refusal of damaged files.
 */
#include "content/DataFile.h"
#include "content/Report.h"
#include "resources/Functions.h"
#include "resources/Scrambler.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <string>

namespace tw::content {
namespace {

// liblzma's own .lzma reader: what the game decodes with.
std::string DecodeWithLiblzma(const Bytes& file, bool* consumedAll) {
    lzma_stream stream = LZMA_STREAM_INIT;
    // The second argument caps the decoder's memory at 64 MiB.
    EXPECT_EQ(lzma_alone_decoder(&stream, 64u << 20), LZMA_OK);
    stream.next_in = file.data();
    stream.avail_in = file.size();
    // One MiB is more than the longest case, 200001 bytes, so a single lzma_code call can reach
    // the end of the stream.
    std::string out(1 << 20, '\0');
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    EXPECT_EQ(ret, LZMA_STREAM_END);
    // avail_out is the space left over, so the difference is the number of bytes decoded.
    out.resize(out.size() - stream.avail_out);
    *consumedAll = stream.avail_in == 0;
    lzma_end(&stream);
    scrambler::UnscrambleInPlace(reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
}

uint64_t SizeField(const Bytes& file) {
    uint64_t size = 0;
    // The size is stored low byte first in bytes 5 to 12: 300 is 0x2C in byte 5 and 0x01 in byte
    // 6. The cast comes before the shift because shifts up to 56 don't fit an int.
    for (int i = 0; i < 8; ++i) size |= uint64_t(file[5 + i]) << (8 * i);
    return size;
}

TEST(DataFile, DecodesWithLiblzmaToTheJsonForEveryKindOfText) {
    std::string binary;
    // Covers every byte value, zero included, so a reader that treats the text as a C string would
    // cut it short.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    const std::string cases[] = {
        "",     R"([{"id":1040,"name":"Level"}])", "[\"Größe\",\"レベル\",\"🙂\"]",
        binary, std::string(200000, 'x') + "y", // longer than one coder buffer
    };
    for (const std::string& json : cases) {
        Bytes file = EncodeDataFile(json);
        ASSERT_GE(file.size(), kDataFileHeaderSize);
        EXPECT_EQ(SizeField(file), json.size()) << "the size field holds the real size, never -1";
        bool consumedAll = false;
        EXPECT_EQ(DecodeWithLiblzma(file, &consumedAll), json);
        EXPECT_TRUE(consumedAll) << "no bytes after the data the size announces";
        EXPECT_EQ(DecodeDataFile(file), json);
        EXPECT_EQ(Functions::GetJsonByJsn(file), json) << "the game's own reader";
    }
}

TEST(DataFile, HeaderHoldsTheStandardPropertiesAndASmallDictionary) {
    Bytes file = EncodeDataFile("{}");
    // This packs three settings into one byte: (2 * 5 + 0) * 9 + 3 = 93, or 0x5D.
    EXPECT_EQ(file[0], (2 * 5 + 0) * 9 + 3) << "lc 3, lp 0, pb 2";
    uint32_t dict = file[1] | file[2] << 8 | file[3] << 16 | uint32_t(file[4]) << 24;
    EXPECT_EQ(dict, 1u << 20);
}

TEST(DataFile, HasNoEndMarkerSoReadersThatStopAtTheSizeSeeEveryByte) {
    // A strict raw LZMA1 decoder rejects an end marker when the size is known.
    std::string json = R"({"HotProject":3,"datas":{"hotres":{}}})";
    Bytes file = EncodeDataFile(json);
    lzma_options_lzma options{};
    ASSERT_FALSE(lzma_lzma_preset(&options, 6));
    options.dict_size = 1u << 20;
    // With no flag set, liblzma does not allow an end marker, which is what makes this decoder
    // strict.
    options.ext_flags = 0;
    // The raw decoder never sees the header, so the size has to be supplied here, as the
    // dictionary size was above.
    lzma_set_ext_size(options, json.size());
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    ASSERT_EQ(lzma_raw_decoder(&stream, filters), LZMA_OK);
    stream.next_in = file.data() + kDataFileHeaderSize;
    stream.avail_in = file.size() - kDataFileHeaderSize;
    // The 16 spare bytes leave room for surplus output, which the final comparison would then
    // show.
    std::string out(json.size() + 16, '\0');
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u);
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    scrambler::UnscrambleInPlace(reinterpret_cast<uint8_t*>(out.data()), out.size());
    EXPECT_EQ(out, json);
}

TEST(DataFile, SameTextGivesSameBytes) {
    std::string json = R"([{"id":1,"name":"a"},{"id":2,"name":"b"}])";
    EXPECT_EQ(EncodeDataFile(json), EncodeDataFile(json));
    EXPECT_NE(EncodeDataFile(json), EncodeDataFile(json + " "));
}

TEST(DataFile, DecodingRefusesWhatIsNotADataFile) {
    // One byte short of the 13-byte header. 0x5D is a valid properties byte, so the length is what
    // has to be refused.
    Bytes shortFile(12, 0x5D);
    EXPECT_THROW(DecodeDataFile(shortFile), ContentError);
    Bytes file = EncodeDataFile("[1,2,3]");
    // The header still announces 7 bytes of text, but the compressed data now ends early.
    Bytes cut(file.begin(), file.end() - 2);
    EXPECT_THROW(DecodeDataFile(cut), ContentError);
    Bytes badProperties = file;
    // The largest valid value is (4 * 5 + 4) * 9 + 8 = 224, so 255 stands for no settings.
    badProperties[0] = 0xFF;
    EXPECT_THROW(DecodeDataFile(badProperties), ContentError);
}

} // namespace
} // namespace tw::content
