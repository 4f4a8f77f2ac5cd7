/*
 * Checks how WAV and Ogg Vorbis bytes become interleaved 16-bit samples, and with which message
 * unusable input is refused. WAV input is assembled in memory, while Ogg input comes from an
 * embedded tone or the test encoder. The decoders called directly return false and put the reason
 * in a string; AudioClip::FromBytes returns no clip and logs that reason behind the clip's name.
 * Pitch is measured for Ogg, where the lossy codec rules out comparing exact samples.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/OggEncode.h"
#include "platform/audio/SineOgg.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::Le16;
using test::MakeWav;

// The body holds the sample bytes as stored in the file; expected holds the 16-bit values, with
// left and right alternating for stereo.
struct WavCase {
    const char* what;
    int format, channels, bits;
    std::vector<uint8_t> body;
    std::vector<int16_t> expected;
};

TEST(WavDecoding, EverySampleFormatBecomes16BitPcmWithItsChannels) {
    // 8-bit values are shifted by 128 and scaled by 256, so 255 gives 127 * 256 = 32512. Wider
    // integers keep their top 16 bits: the bytes FF 34 12 are 0x1234FF, which gives 0x1234. Floats
    // scale by 32767: 0.5 rounds to 16384, -1 gives -32767, and 2.0 is clamped to 32767.
    const WavCase cases[] = {
        {"8-bit mono is unsigned", 1, 1, 8, {0, 128, 255, 64}, {-32768, 0, 32512, -16384}},
        {"8-bit stereo", 1, 2, 8, {128, 0, 255, 128}, {0, -32768, 32512, 0}},
        {"16-bit mono", 1, 1, 16, Le16({0, 1000, -1000, 32767, -32768}), {0, 1000, -1000, 32767, -32768}},
        {"16-bit stereo keeps left and right apart", 1, 2, 16, Le16({100, -200, 300, -400}), {100, -200, 300, -400}},
        {"24-bit keeps the top bits", 1, 1, 24, {0xFF, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
        {"32-bit integer", 1, 1, 32, {0, 0, 0x34, 0x12}, {0x1234}},
        {"32-bit float", 3, 1, 32, {0, 0, 0, 0x3F, 0, 0, 0x80, 0xBF, 0, 0, 0, 0x40}, {16384, -32767, 32767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = MakeWav(c.format, c.channels, c.bits, 22050, c.body);
        auto clip = AudioClip::FromBytes(bytes, "case");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->data(), c.expected);
        // samples() counts frames, not single values: the four values of the 16-bit stereo case
        // are two samples.
        EXPECT_EQ(clip->samples(), int(c.expected.size()) / c.channels);
    }
}

TEST(WavDecoding, SkipsOtherChunksHonoursPaddingAndReadsExtensibleFormats) {
    // A LIST chunk of odd size (padded by one byte) before the format, then an extensible PCM format.
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                  'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The RIFF size above is left at zero and the clip must still load, so the decoder may not
    // depend on it. The LIST chunk states 3 bytes but takes 4; skipping just 3 would read the next
    // chunk's name one byte early.
    auto put = [&](std::initializer_list<uint8_t> b) { bytes.insert(bytes.end(), b); };
    // The format chunk states 40 bytes: 16 follow in this call and the other 24 in the next, so
    // the two must change together.
    put({'f', 'm', 't', ' ', 40, 0, 0, 0, 0xFE, 0xFF, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0});
    put({22, 0, 16, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
    put({'d', 'a', 't', 'a', 4, 0, 0, 0, 0x10, 0x27, 0xF0, 0xD8});
    auto clip = AudioClip::FromBytes(bytes, "extensible");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{10000, -10000}));
}

TEST(WavDecoding, ACutFileKeepsItsWholeFrames) {
    auto bytes = MakeWav(1, 2, 16, 8000, Le16({1, 2, 3, 4, 5, 6}));
    // Twelve data bytes become nine: two whole frames of four bytes stay, and the single byte left
    // over is dropped. The header is untouched and still states the full length.
    bytes.erase(bytes.end() - 3, bytes.end()); // the last frame loses three of its four bytes
    auto clip = AudioClip::FromBytes(bytes, "cut");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(WavDecoding, MalformedFilesAreRejectedWithTheReason) {
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> noFormat = {'R', 'I', 'F', 'F', 0,   0,   0, 0, 'W', 'A',
                                     'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0,   0};
    std::vector<uint8_t> empty = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // The last row passes a block size of 2 explicitly, where two channels of 16 bits need 4.
    // Messages are compared whole, so a change of wording in the decoder has to be made here too.
    const Bad cases[] = {
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE file"},
        {noFormat, "data before the format chunk"},
        {empty, "no format chunk"},
        {MakeWav(2, 1, 4, 8000, {0, 0}), "unsupported sample format 2"},
        {MakeWav(1, 3, 16, 8000, Le16({0, 0, 0})), "3 channels (only mono and stereo play)"},
        {MakeWav(1, 1, 12, 8000, {0, 0}), "unsupported 12 bits a sample"},
        {MakeWav(1, 1, 16, 0, Le16({0})), "sample rate 0"},
        {MakeWav(1, 2, 16, 8000, Le16({0, 0}), 2), "block size 2 does not match 2 channels of 16 bits"},
    };
    for (const auto& c : cases) {
        PcmData pcm;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes.data(), c.bytes.size(), pcm, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    LogCapture log;
    // Index 3 is the row with sample format 2; a row inserted above it would break the message
    // expected below.
    EXPECT_FALSE(AudioClip::FromBytes(cases[3].bytes, "button"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio clip button: unsupported sample format 2"));
    std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
    EXPECT_FALSE(AudioClip::FromBytes(junk, "junk"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio clip junk: neither WAV nor Ogg Vorbis"));
}

TEST(OggDecoding, DecodesBothChannelsAtTheirPitch) {
    auto clip = AudioClip::FromBytes(test::kSineStereoOgg, sizeof(test::kSineStereoOgg), "sine.ogg");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.25, 0.01);
    // The channels carry different tones, 440 Hz left and 660 Hz right, so swapped or mixed
    // channels would show.
    EXPECT_NEAR(test::MeasureFrequency(clip->data(), 2, 0, 22050), 440.0, 5.0);
    EXPECT_NEAR(test::MeasureFrequency(clip->data(), 2, 1, 22050), 660.0, 5.0);
}

TEST(OggDecoding, ABrokenStreamIsLoggedAndGivesNoClip) {
    LogCapture log;
    // Sixty bytes are enough to be recognised as Ogg, since the message is not the "neither WAV
    // nor Ogg Vorbis" one, but too few to open the stream.
    EXPECT_FALSE(AudioClip::FromBytes(test::kSineStereoOgg, 60, "cut.ogg"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio clip cut.ogg: not an Ogg Vorbis stream"));
}

TEST(OggDecoding, MonoAndChainsOfOneLayoutDecodeWhole) {
    auto mono = AudioClip::FromBytes(test::EncodeOgg({1, 22050, 5512, 440.0}), "mono.ogg");
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->channels(), 1);
    // The frame count must be exact, with no padding from the codec's blocks left at the end.
    EXPECT_EQ(mono->samples(), 5512);
    EXPECT_NEAR(test::MeasureFrequency(mono->data(), 1, 0, 22050), 440.0, 5.0);

    auto chain = test::EncodeOgg({2, 22050, 5512, 440.0}, 1);
    const auto second = test::EncodeOgg({2, 22050, 11025, 440.0}, 2);
    chain.insert(chain.end(), second.begin(), second.end());
    auto chained = AudioClip::FromBytes(chain, "chain.ogg");
    ASSERT_TRUE(chained);
    EXPECT_EQ(chained->channels(), 2);
    // Both links count: 5512 + 11025 = 16537 frames. Stopping at the end of the first stream would
    // give 5512.
    EXPECT_EQ(chained->samples(), 5512 + 11025);
}

TEST(OggDecoding, LayoutsAClipCannotHoldAreRefused) {
    // Joins two complete streams end to end, which is how Ogg chains them. The refused chains
    // below change the channel count in one case and the sample rate in the other.
    auto chain = [](const test::OggLink& a, const test::OggLink& b) {
        auto bytes = test::EncodeOgg(a, 1);
        const auto more = test::EncodeOgg(b, 2);
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    const struct {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {test::EncodeOgg({3, 22050, 2048, 440.0}), "3 channels (only mono and stereo play)"},
        {chain({1, 22050, 2048, 440.0}, {2, 22050, 2048, 440.0}),
         "a chained stream changes from mono at 22050 Hz to stereo at 22050 Hz"},
        {chain({2, 22050, 2048, 440.0}, {2, 44100, 2048, 440.0}),
         "a chained stream changes from stereo at 22050 Hz to stereo at 44100 Hz"},
    };
    for (const auto& c : cases) {
        PcmData pcm;
        std::string error;
        EXPECT_FALSE(DecodeOgg(c.bytes.data(), c.bytes.size(), pcm, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    // The length cap holds whatever the stream says of itself; a small cap shows it without minutes of audio.
    const auto second = test::EncodeOgg({2, 22050, 22050, 440.0});
    PcmData pcm;
    std::string error;
    // The cap counts values over both channels: 22050 stereo frames are 44100 values. A cap of
    // 44099 refuses them and one of 44100 accepts them, so the limit itself is still allowed.
    EXPECT_FALSE(DecodeOgg(second.data(), second.size(), pcm, error, 2 * 22050 - 1));
    EXPECT_EQ(error, "decodes to more than 44099 samples, the most a clip may hold");
    EXPECT_TRUE(DecodeOgg(second.data(), second.size(), pcm, error, 2 * 22050));
    LogCapture log;
    // Index 0 is the three-channel row, so it has to stay first.
    EXPECT_FALSE(AudioClip::FromBytes(cases[0].bytes, "surround.ogg"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio clip surround.ogg: 3 channels (only mono and stereo play)"));
}

} // namespace
} // namespace tw
