/*
 * Checks the synthesised sounds from two sides. The repository's sound package is unpacked and
 * each clip is parsed by ParseWav, measured by Measure and decoded again with DecodeWav, so
 * header, loudness, fades and samples are checked on the bytes that ship. Small descriptions then
 * go through BuildContent, SynthesiseClips and NoteFrequency to check repeatable output, pitch,
 * level and error texts.
 */
#include "content/Sounds.h"
#include "ToolTestSupport.h"
#include "content/Build.h"
#include "content/Report.h"
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::ReadText;
using testing::ReadWithLibzip;
using testing::TempDir;
using testing::WriteFile;

// Puts together a little-endian number of up to four bytes; 44 AC 00 00 gives 0xAC44, or 44100.
// The step through uint8_t is needed because char may be signed, and AC would otherwise widen to
// FFFFFFAC and spoil the higher bytes. The caller must make sure the bytes exist.
uint32_t Le(const std::string& data, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
    return v;
}

// The canonical header read field by field, so a wrong byte rate or block size shows by name.
struct Wav {
    std::string riff, wave, fmt, data;
    uint32_t riffSize = 0, fmtSize = 0, format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0,
             dataSize = 0;
    std::vector<int16_t> samples;
};

Wav ParseWav(const std::string& bytes) {
    Wav w;
    // The fields sit at fixed offsets below 44, so anything shorter has no whole header and comes
    // back with empty names and zeros.
    if (bytes.size() < 44) return w;
    w.riff = bytes.substr(0, 4);
    w.riffSize = Le(bytes, 4, 4);
    w.wave = bytes.substr(8, 4);
    w.fmt = bytes.substr(12, 4);
    w.fmtSize = Le(bytes, 16, 4);
    w.format = Le(bytes, 20, 2);
    w.channels = Le(bytes, 22, 2);
    w.rate = Le(bytes, 24, 4);
    w.byteRate = Le(bytes, 28, 4);
    w.blockAlign = Le(bytes, 32, 2);
    w.bits = Le(bytes, 34, 2);
    w.data = bytes.substr(36, 4);
    w.dataSize = Le(bytes, 40, 4);
    // Samples are taken from offset 44 on, which holds only when a 16-byte fmt chunk is followed
    // directly by data; the test checks both fields. The condition i + 1 leaves out a single odd
    // byte at the end.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) w.samples.push_back(static_cast<int16_t>(Le(bytes, i, 2)));
    return w;
}

struct Levels {
    // Levels are fractions of full scale. The mean shows a DC offset, tailPeak covers the last
    // millisecond and headPeak the first quarter of one.
    double peak = 0, mean = 0, tailPeak = 0, headPeak = 0;
    size_t peakAt = 0;
};

Levels Measure(const std::vector<int16_t>& s) {
    Levels l;
    // Whole samples: 44100 / 1000 gives 44, and the quarter used for the head is 11.
    size_t ms = kSampleRate / 1000;
    for (size_t i = 0; i < s.size(); ++i) {
        double v = s[i] / 32767.0;
        l.mean += v;
        // Strictly greater, so peakAt is the first sample to reach the peak, which matters when
        // the click's timing is checked.
        if (std::abs(v) > l.peak) {
            l.peak = std::abs(v);
            l.peakAt = i;
        }
        // Written as an addition because s.size() - ms would wrap round for a clip shorter than a
        // millisecond.
        if (i + ms >= s.size()) l.tailPeak = std::max(l.tailPeak, std::abs(v));
        if (i < ms / 4) l.headPeak = std::max(l.headPeak, std::abs(v));
    }
    l.mean /= static_cast<double>(s.size());
    return l;
}

TEST(ShippedContent, TheSoundPackageHoldsCleanWavClips) {
    const ContentBuild& build = testing::RepositoryBuild();
    const BuiltResource* sounds = nullptr;
    for (const BuiltResource& r : build.resources)
        if (r.name == "reboot/sounds/comm.sds") sounds = &r;
    ASSERT_NE(sounds, nullptr);
    nlohmann::json description = nlohmann::json::parse(ReadText(testing::RepositoryContent() / "sounds/sounds.json"));
    std::map<std::string, double> durations;
    // Keyed by clip name without an extension, which is why the last four characters of each entry
    // name are cut off below.
    for (const nlohmann::json& clip : description.at("clips")) durations[clip.at("name")] = clip.at("duration");

    std::vector<testing::ZipEntry> entries = ReadWithLibzip(sounds->bytes);
    std::vector<std::string> names;
    for (const testing::ZipEntry& e : entries) names.push_back(e.name);
    // The order counts as well as the names: the button check at the end takes entries[0].
    EXPECT_EQ(names, (std::vector<std::string>{"button.wav", "star.wav", "win.wav", "lose.wav"}));
    for (const testing::ZipEntry& e : entries) {
        std::string clip = e.name.substr(0, e.name.size() - 4);
        Wav w = ParseWav(e.data);
        EXPECT_EQ(w.riff, "RIFF") << clip;
        EXPECT_EQ(w.wave, "WAVE") << clip;
        // A RIFF size leaves out the eight bytes of its own tag and size field.
        EXPECT_EQ(w.riffSize, e.data.size() - 8) << clip;
        EXPECT_EQ(w.fmt, "fmt ") << clip;
        EXPECT_EQ(w.fmtSize, 16u) << clip;
        EXPECT_EQ(w.format, 1u) << clip << ": PCM";
        EXPECT_EQ(w.channels, 1u) << clip;
        EXPECT_EQ(w.rate, 44100u) << clip;
        // 44100 frames of one channel with two bytes each make 88200 bytes a second.
        EXPECT_EQ(w.byteRate, 88200u) << clip;
        EXPECT_EQ(w.blockAlign, 2u) << clip;
        EXPECT_EQ(w.bits, 16u) << clip;
        EXPECT_EQ(w.data, "data") << clip;
        EXPECT_EQ(w.dataSize, e.data.size() - 44) << clip;
        // One sample of tolerance, since a duration need not be a whole number of samples.
        EXPECT_NEAR(w.samples.size() / 44100.0, durations[clip], 1.0 / 44100) << clip;

        Levels l = Measure(w.samples);
        EXPECT_GT(l.peak, 0.3) << clip << ": loud enough to hear";
        EXPECT_LT(l.peak, 0.95) << clip << ": headroom, no clipping";
        EXPECT_LT(std::abs(l.mean), 0.01) << clip << ": no DC offset";
        EXPECT_EQ(w.samples.back(), 0) << clip << ": ends on silence";
        EXPECT_LT(l.tailPeak, 0.02) << clip << ": fades out, no click at the end";
        EXPECT_LT(l.headPeak, 0.2) << clip << ": soft attack, no click at the start";
        EXPECT_EQ(w.samples.front(), 0) << clip;

        // The game's own decoder reads the same samples.
        PcmData pcm;
        std::string error;
        ASSERT_TRUE(DecodeWav(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size(), pcm, error)) << error;
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.frequency, 44100);
        EXPECT_EQ(pcm.samples, w.samples) << clip;
    }
    Levels button = Measure(ParseWav(entries[0].data).samples);
    // 0.015 s at 44100 Hz is 661.5, cut to 661, so the loudest sample must come before index 661.
    EXPECT_LT(button.peakAt, static_cast<size_t>(0.015 * kSampleRate)) << "the click peaks early: crisp, not a swell";
}

TEST(SoundKind, TheSameDescriptionGivesTheSameSamples) {
    TempDir src;
    // The noise voice is the one at risk: a generator seeded differently on each run would make
    // the two builds differ. Lowpass, decay and a second voice are mixed in so that they are
    // covered too.
    WriteFile(src / "s.json", R"({"clips": [{"name": "hiss", "duration": 0.05,
      "voices": [{"wave": "noise", "lowpass": 4000, "decay": 0.02}, {"wave": "sine", "note": "A4", "gain": 0.2}]}]})");
    WriteFile(src / "content.json", R"({"resources": [{"name": "s.sds", "kind": "sounds", "source": "s.json"}]})");
    Bytes first = BuildContent(src.path(), nullptr).resources[0].bytes;
    Bytes second = BuildContent(src.path(), nullptr).resources[0].bytes;
    EXPECT_EQ(first, second);
}

TEST(SoundKind, ToneAndLevelFollowTheDescription) {
    nlohmann::ordered_json description = nlohmann::ordered_json::parse(R"({"clips": [
      {"name": "a", "duration": 0.5, "peak": 0.5, "voices": [{"wave": "sine", "note": "A4", "attack": 0.01}]}]})");
    std::vector<SynthClip> clips = SynthesiseClips(description, "", "s.json");
    ASSERT_EQ(clips.size(), 1u);
    const std::vector<int16_t>& s = clips[0].samples;
    ASSERT_EQ(s.size(), 22050u);
    // The loudest sample must land on the described peak. The tolerance of 0.001 is about 33 of
    // the 32767 sample steps.
    EXPECT_NEAR(Measure(s).peak, 0.5, 0.001);
    // 440 Hz: 88 upward zero crossings in the steady 0.2 s from 0.1 s on.
    int crossings = 0;
    // Index 4410 is 0.1 s in, well past the 0.01 s attack, and 8820 samples last 0.2 s. Each step
    // from below zero to zero or above adds one; the phase at the window's edges can shift the
    // count by one.
    for (size_t i = 4410 + 1; i < 4410 + 8820; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(crossings, 88, 1);
}

TEST(SoundKind, NotesByName) {
    struct Case {
        const char* note;
        double hz;
    } cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"C4", 261.626}, {"C#5", 554.365}, {"Eb3", 155.563}, {"B6", 1975.53}};
    // Equal temperament from A4 = 440 Hz: C4 lies nine semitones lower, 440 * 2^(-9/12) = 261.626.
    // An octave up doubles the frequency, as A5 shows.
    for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.note), c.hz, 0.01) << c.note;
    // In turn: a letter that is no note, no octave, an octave of two digits, a lower case letter,
    // a double sharp and an empty name.
    for (const char* bad : {"H4", "A", "A10", "a4", "C##4", ""}) EXPECT_THROW(NoteFrequency(bad), ContentError) << bad;
}

TEST(SoundKind, ProblemsInTheDescriptionNameItsLine) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\"clips\": [\n{\"name\": \"a\", \"duration\": 0.1, \"voices\": [{\"wave\": \"saw\"}]}]}",
         R"(s\.json:2: unknown wave "saw")"},
        {"{\"clips\": [\n{\"name\": \"a\", \"voices\": [{}]}]}", R"(s\.json:2: clip "a" needs a "duration")"},
        {"{\"clips\": [\n{\"name\": \"a\", \"duration\": 0.1, \"voices\": [{\"note\": \"H2\"}]}]}",
         R"(s\.json:2: "H2" is no note name)"},
        {"{\"clips\": [\n{\"name\": \"a\", \"duration\": 0.1, \"voices\": [{}]},\n{\"name\": \"a\", \"duration\": 0.1, "
         "\"voices\": [{}]}]}",
         R"(s\.json:3: clip "a" is given twice)"},
        {"{\"clips\": [\n{\"name\": \"a\", \"duration\": 0.1, \"voices\": [{\"volume\": 1}]}]}",
         R"(s\.json:2: unknown member "volume" of a voice)"},
        {"{\"clips\": [\n{\"name\": \"a.b\", \"duration\": 0.1, \"voices\": [{}]}]}", R"(plain name without a dot)"},
        {"{\"clips\": [\n{\"name\": \"a\", \"duration\": 60, \"voices\": [{}]}]}",
         R"(s\.json:2: "duration" must be a number from 0\.005 to 10)"},
        {"{\"clips\": []}", R"(s\.json:1: "clips" is empty)"},
    };
    TempDir src;
    WriteFile(src / "content.json", R"({"resources": [{"name": "s.sds", "kind": "sounds", "source": "s.json"}]})");
    for (const Case& c : cases) {
        // Only the description changes between cases; content.json keeps pointing at the same
        // file, so each build reads the new text.
        WriteFile(src / "s.json", c.text);
        std::string error = testing::BuildErrorText(src.path());
        EXPECT_TRUE(std::regex_search(error, std::regex(c.expected))) << c.text << "\n  got: " << error;
    }
}

} // namespace
} // namespace tw::content
