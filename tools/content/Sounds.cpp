/*
 * Synthesises short mono clips from a JSON description and packs them as WAV files into one
 * resource. BuildSounds reads the JSON and passes it to SynthesiseClips, which checks each clip,
 * lets ClipReader turn every voice into a Voice, and has AddVoice add it to a buffer of doubles.
 * Master then cleans, fades and scales that buffer to 16-bit samples, and EncodeWav puts a header
 * before them. Noise seeds derive from the clip's name unless given, so an unchanged description
 * repeats the same noise.
 */
#include "content/Sounds.h"

#include "content/Manifest.h"
#include "content/Package.h"
#include "content/Report.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

constexpr double kPi = 3.14159265358979323846;
// One-pole DC blocker: removes the offset a decaying tone leaves without touching anything audible (~35 Hz).
constexpr double kDcBlock = 0.995;

enum class Wave { Sine, Triangle, Noise };

// One sound layer of a clip, with times in seconds and frequencies in Hz. A glide, lowpass or
// highpass of 0 means off.
struct Voice {
    Wave wave = Wave::Sine;
    double frequency = 440;
    double glide = 0; // target frequency, 0 = none
    double glideTime = 0;
    double start = 0, attack = 0.002, hold = 0, decay = 0; // decay 0 = holds to the end
    double gain = 1;
    // Pairs of frequency ratio and gain, each an extra sine on top of the main wave; noise ignores
    // them.
    std::vector<std::pair<double, double>> partials;
    double lowpass = 0, highpass = 0;
    uint32_t seed = 1;
};

// xorshift32: the same noise on every machine and library, unlike std:: distributions.
struct Noise {
    uint32_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps a state from 1 to 4294967295 to a value just above -1 up to just below 1.
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

uint32_t Fnv1a(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    // Xorshift never leaves a state of 0 and would give a constant, so a hash of 0 becomes 1.
    return h ? h : 1;
}

class ClipReader {
public:
    // Keeps a reference to the path, so the path must outlive the reader.
    ClipReader(const fs::path& file, int line) : file_(file), line_(line) {}

    [[noreturn]] void Fail(const std::string& message) const { throw ContentError(file_, line_, message); }

    // Refusing unknown members makes a misspelt one an error; otherwise its default would apply
    // unnoticed.
    void OnlyMembers(const nlohmann::ordered_json& object, std::initializer_list<std::string_view> known,
                     const char* what) const {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Fail(fmt::format("unknown member \"{}\" of a {}", it.key(), what));
    }

    // The fallback is returned without a range check. That is how "lowpass" can be 0 (off) when
    // left out, while a written 0 fails against the minimum of 20.
    double Number(const nlohmann::ordered_json& object, const char* key, double fallback, double min,
                  double max) const {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!it->is_number() || it->get<double>() < min || it->get<double>() > max)
            Fail(fmt::format("\"{}\" must be a number from {} to {}", key, min, max));
        return it->get<double>();
    }

    Voice ReadVoice(const nlohmann::ordered_json& v, uint32_t defaultSeed, double duration) const {
        if (!v.is_object()) Fail("each voice must be an object");
        OnlyMembers(v,
                    {"wave", "frequency", "note", "glide", "glideTime", "start", "attack", "hold", "decay", "gain",
                     "partials", "lowpass", "highpass", "seed"},
                    "voice");
        Voice voice;
        std::string wave = v.value("wave", std::string("sine"));
        if (wave == "sine")
            voice.wave = Wave::Sine;
        else if (wave == "triangle")
            voice.wave = Wave::Triangle;
        else if (wave == "noise")
            voice.wave = Wave::Noise;
        else
            Fail(fmt::format("unknown wave \"{}\" (known: sine, triangle, noise)", wave));
        if (v.contains("note") && v.contains("frequency")) Fail("give a voice \"note\" or \"frequency\", not both");
        if (v.contains("note")) {
            if (!v["note"].is_string()) Fail("\"note\" must be a note name like \"E6\"");
            voice.frequency = NoteFrequency(v["note"].get<std::string>());
        } else {
            voice.frequency = Number(v, "frequency", 440, 20, 20000);
        }
        voice.glide = Number(v, "glide", 0, 20, 20000);
        voice.start = Number(v, "start", 0, 0, duration);
        // Needs start to be read already: by default the glide takes all the time left, reaching
        // its target as the clip ends.
        voice.glideTime = Number(v, "glideTime", duration - voice.start, 0.001, 10);
        voice.attack = Number(v, "attack", 0.002, 0.0002, 10);
        voice.hold = Number(v, "hold", 0, 0, 10);
        voice.decay = Number(v, "decay", 0, 0.0005, 10);
        voice.gain = Number(v, "gain", 1, 0, 4);
        voice.lowpass = Number(v, "lowpass", 0, 20, 20000);
        voice.highpass = Number(v, "highpass", 0, 20, 20000);
        // A double holds every 32-bit integer exactly, so large seeds survive; a fraction is cut
        // off.
        voice.seed = static_cast<uint32_t>(Number(v, "seed", defaultSeed, 1, 4294967295.0));
        if (auto p = v.find("partials"); p != v.end()) {
            if (!p->is_array()) Fail("\"partials\" must be a list of [ratio, gain]");
            for (const nlohmann::ordered_json& pair : *p) {
                // Only the ratio is limited. A partial's gain may be any number, negative ones
                // included, which invert its phase.
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number() ||
                    pair[0].get<double>() <= 0 || pair[0].get<double>() > 32)
                    Fail("\"partials\" must be a list of [ratio, gain] with ratios above 0 and up to 32");
                voice.partials.emplace_back(pair[0].get<double>(), pair[1].get<double>());
            }
        }
        return voice;
    }

private:
    const fs::path& file_;
    int line_;
};

// The attack rises along half a cosine, which has no corner to click: with an attack of 0.002 the
// level at 0.001 is 0.5. After the hold it falls exponentially, to about 0.37 once "decay" seconds
// have passed. It never reaches 0 by itself; the fade in Master ends the clip.
double Envelope(const Voice& v, double t) {
    if (t < 0) return 0;
    if (t < v.attack) return 0.5 - 0.5 * std::cos(kPi * t / v.attack);
    t -= v.attack;
    if (t < v.hold || v.decay <= 0) return 1;
    return std::exp(-(t - v.hold) / v.decay);
}

// The share of the remaining distance a one-pole filter moves towards its input per sample; a
// higher cutoff brings it nearer to 1.
double OnePoleCoefficient(double cutoff) { return 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate); }

// Adds the voice to what earlier voices left in mix. One that starts at the very end of the clip
// finds no samples and adds nothing.
void AddVoice(const Voice& v, std::vector<double>& mix) {
    size_t first = static_cast<size_t>(std::lround(v.start * kSampleRate));
    // One phase per partial, each wrapped on its own, so that non-integer ratios (bells) stay continuous.
    std::vector<double> phases(1 + v.partials.size(), 0.0);
    Noise noise{v.seed};
    double low = 0, high = 0;
    // The defaults switch the filters off: with 1.0 low equals its input, and with 0.0 high stays
    // 0.
    double lowA = v.lowpass > 0 ? OnePoleCoefficient(v.lowpass) : 1.0;
    double highA = v.highpass > 0 ? OnePoleCoefficient(v.highpass) : 0.0;
    for (size_t i = first; i < mix.size(); ++i) {
        double t = static_cast<double>(i - first) / kSampleRate;
        double env = Envelope(v, t);
        double sample = 0;
        if (v.wave == Wave::Noise) {
            low += lowA * (noise.next() - low);
            high += highA * (low - high);
            // The highpass is what remains once the slow part, tracked in high, is subtracted.
            sample = v.highpass > 0 ? low - high : low;
        } else {
            // The arcsine of a sine is a triangle between -pi/2 and pi/2; the factor 2/pi brings
            // it to -1 to 1.
            sample = v.wave == Wave::Sine ? std::sin(phases[0]) : 2.0 / kPi * std::asin(std::sin(phases[0]));
            double f = v.frequency;
            // Glides by a constant ratio per unit of time, which is heard as even: from 440 to 880
            // Hz it passes 622 Hz halfway. The min holds the target afterwards.
            if (v.glide > 0) f *= std::pow(v.glide / v.frequency, std::min(t / v.glideTime, 1.0));
            for (size_t p = 0; p < v.partials.size(); ++p)
                if (f * v.partials[p].first < kSampleRate / 2.0) // above Nyquist it would fold back as noise
                    sample += v.partials[p].second * std::sin(phases[p + 1]);
            // Phases are advanced by the current frequency and not computed from t, since a
            // changing f would make the wave jump. Partials muted above Nyquist advance too, so
            // they come back in step when a glide falls.
            for (size_t p = 0; p < phases.size(); ++p) {
                double ratio = p == 0 ? 1.0 : v.partials[p - 1].first;
                phases[p] = std::fmod(phases[p] + 2.0 * kPi * f * ratio / kSampleRate, 2.0 * kPi);
            }
        }
        mix[i] += v.gain * env * sample;
    }
}

// The order matters: the offset goes first so that the fade ends at true zero, and the level is
// measured last so that the loudest remaining sample lands on peak. With a peak of 0.7 that sample
// is 22937. Voice gains therefore set only the balance inside a clip, not its loudness.
std::vector<int16_t> Master(std::vector<double> mix, double peak, double fade) {
    double previousIn = 0, previousOut = 0;
    for (double& s : mix) {
        double out = s - previousIn + kDcBlock * previousOut;
        previousIn = s;
        previousOut = out;
        s = out;
    }
    // The default fade of 0.01 s can exceed a clip of 0.005 s, and the index below would then wrap
    // below zero without this limit.
    size_t fadeSamples = std::min(mix.size(), static_cast<size_t>(std::lround(fade * kSampleRate)));
    for (size_t k = 0; k < fadeSamples; ++k) {
        double x = static_cast<double>(k + 1) / fadeSamples; // 1/n ... 1: the last sample is exactly 0
        mix[mix.size() - fadeSamples + k] *= 0.5 + 0.5 * std::cos(kPi * x);
    }
    double highest = 0;
    for (double s : mix) highest = std::max(highest, std::abs(s));
    // A silent clip stays silent; there is no peak to divide by.
    double scale = highest > 0 ? peak / highest : 0;
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
    return samples;
}

// Lowest byte first, whatever the machine's own order: 0x1234 in two bytes gives 34 12.
void PutLe(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

double NoteFrequency(std::string_view note) {
    // Indexed by letter from A, but counted from C because octave numbers change at C.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    auto bad = [&]() -> ContentError {
        return ContentError(fmt::format("\"{}\" is no note name (like A4, C#5, Eb3)", Printable(note)));
    };
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw bad();
    int semitone = kSemitone[note[0] - 'A'];
    size_t i = 1;
    // An accidental does not change the octave number: Cb4 has semitone -1 and comes out as B3,
    // about 246.9 Hz.
    if (note[i] == '#' || note[i] == 'b') semitone += note[i++] == '#' ? 1 : -1;
    if (i >= note.size()) throw bad();
    // Exactly one digit must follow, so octaves run from 0 to 9 and "A10" is refused.
    if (note.size() != i + 1 || note[i] < '0' || note[i] > '9') throw bad();
    int octave = note[i] - '0';
    // Semitones from A4, which is 9 above C4. Eb3 gives (3 - 4) * 12 + 3 - 9 = -18, about 155.6
    // Hz.
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::vector<SynthClip> SynthesiseClips(const nlohmann::ordered_json& description, std::string_view text,
                                       const fs::path& file) {
    if (!description.is_object() || !description.contains("clips") || !description["clips"].is_array())
        throw ContentError(file, 1, "needs {\"clips\": [...]}");
    ClipReader top(file, 1);
    top.OnlyMembers(description, {"clips"}, "sound description");
    std::vector<SynthClip> clips;
    std::set<std::string> names;
    size_t index = 0;
    for (const nlohmann::ordered_json& c : description["clips"]) {
        // The clip's line is found by counting "name" members in the text. This works because each
        // earlier clip had one and OnlyMembers allows none in a voice or at the top; a new member
        // called "name" there would shift the lines reported.
        ClipReader reader(file, LineOfMember(text, "name", index++));
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty())
            reader.Fail("each clip needs a \"name\"");
        std::string name = c["name"].get<std::string>();
        // The name becomes a file name once BuildSounds appends ".wav", hence no separators and no
        // dot.
        if (name.find_first_of("/\\.") != std::string::npos || !UnsafeNameReason(name).empty())
            reader.Fail(fmt::format("clip name \"{}\" must be a plain name without a dot", Printable(name)));
        if (!names.insert(name).second) reader.Fail(fmt::format("clip \"{}\" is given twice", name));
        reader.OnlyMembers(c, {"name", "duration", "peak", "fade", "voices"}, "clip");
        if (!c.contains("duration")) reader.Fail(fmt::format("clip \"{}\" needs a \"duration\" in seconds", name));
        double duration = reader.Number(c, "duration", 0, 0.005, 10);
        double peak = reader.Number(c, "peak", 0.7, 0.05, 0.99);
        double fade = reader.Number(c, "fade", 0.01, 0.001, duration);
        if (!c.contains("voices") || !c["voices"].is_array() || c["voices"].empty())
            reader.Fail(fmt::format("clip \"{}\" needs a list of \"voices\"", name));
        std::vector<double> mix(static_cast<size_t>(std::lround(duration * kSampleRate)), 0.0);
        // Each voice takes the next seed, so two noise voices in a clip differ. As the seed starts
        // from the name, adding or moving other clips leaves this one's noise alone.
        uint32_t seed = Fnv1a(name);
        for (const nlohmann::ordered_json& v : c["voices"]) {
            try {
                AddVoice(reader.ReadVoice(v, seed++, duration), mix);
            } catch (const ContentError& e) {
                // Errors from the reader already carry file and line. Those from NoteFrequency
                // have no file and get the clip's line here.
                if (!e.file().empty()) throw;
                reader.Fail(e.message());
            }
        }
        clips.push_back({name, Master(std::move(mix), peak, fade)});
    }
    if (clips.empty()) throw ContentError(file, 1, "\"clips\" is empty");
    return clips;
}

Bytes EncodeWav(const std::vector<int16_t>& samples) {
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and length, 8 of the 44 header bytes: 100 samples give
    // 200 data bytes, 236 here and a file of 244.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * 2, 4); // bytes per second
    PutLe(out, 2, 2);               // bytes per frame
    PutLe(out, 16, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    // Going through uint16_t keeps the two's complement bits: -1 is written as FF FF.
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

void BuildSounds(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out) {
    std::string relative = source.String(spec, "source");
    std::string text;
    // The raw text is kept beside the parsed JSON, which has no line numbers, so that errors can
    // still point at a clip.
    nlohmann::ordered_json description = source.ReadJson(spec, relative, &text);
    std::vector<PackageAsset> assets;
    for (SynthClip& clip : SynthesiseClips(description, text, source.Resolve(spec, relative)))
        assets.push_back({clip.name + ".wav", EncodeWav(clip.samples)});
    try {
        out.push_back({spec.name, spec.version, WritePackage(assets)});
    } catch (const ContentError& e) {
        source.Fail(spec, e.message());
    }
}

} // namespace tw::content
