// The "sounds" kind: short UI sounds synthesised from a JSON description into a package of WAV clips
// (44100 Hz, 16-bit, mono), entries named after the clips ("button.wav"), in the listed order.
//   { "name": "reboot/sounds/comm.sds", "kind": "sounds", "source": "sounds/sounds.json" }
//
// The description:
//   { "clips": [ { "name": "button", "duration": 0.06, "peak": 0.6, "fade": 0.01,
//                  "voices": [ { "wave": "sine", "note": "E6", "glide": 600, "glideTime": 0.05,
//                                "start": 0, "attack": 0.002, "hold": 0, "decay": 0.02, "gain": 1,
//                                "partials": [[2, 0.3]], "lowpass": 8000, "highpass": 2000, "seed": 7 } ] } ] }
// wave: sine, triangle or noise; pitch by "frequency" (Hz) or "note" (A4 = 440 Hz), "glide" sweeps it
// exponentially to that frequency over "glideTime" (default: the rest of the clip); envelope: a raised-cosine
// attack, a hold, then an exponential decay with the time constant "decay" (none: it holds); "partials" add sines
// at frequency ratios with their gains; noise gets one-pole "lowpass"/"highpass" filters and a fixed "seed".
// The mix loses its DC offset, is scaled so its highest peak is "peak" (default 0.7), and fades to exact
// silence over its last "fade" seconds (default 10 ms), so no clip clicks when it starts or ends.
#pragma once

#include "content/Content.h"
#include "content/Kinds.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tw::content {

inline constexpr int kSampleRate = 44100;

struct SynthClip {
    std::string name;
    std::vector<int16_t> samples;
};

// Throws ContentError naming `file` (and the line of the clip) for a description it cannot follow.
std::vector<SynthClip> SynthesiseClips(const nlohmann::ordered_json& description, std::string_view text,
                                       const std::filesystem::path& file);

// A canonical 44-byte-header PCM WAV file: mono, 16-bit, kSampleRate.
Bytes EncodeWav(const std::vector<int16_t>& samples);

// Hz of "A4", "C#5", "Eb3"; throws ContentError for anything else.
double NoteFrequency(std::string_view note);

void BuildSounds(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out);

} // namespace tw::content
