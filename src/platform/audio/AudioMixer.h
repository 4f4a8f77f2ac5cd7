// Mixers: trees of groups, each with a volume in decibels, and named parameters exposed to code. A source
// routed to a group is heard at the product of the linear gains of that group and every group above it,
// across mixers when a mixer's master is routed into another mixer's group. -80 dB and below is silence.
//
// Mixer definition (scene content), JSON:
//   { "name": "soundMixer", "output": "mainMixer/Master",
//     "groups": { "name": "Master", "volume": 0, "children": [ { "name": "Effects" } ] },
//     "exposed": { "soundMasterVol": "Master", "soundVol": "Master/Effects" } }
// "output" names a group of a mixer registered earlier; "exposed" maps a parameter to a group's volume.
#pragma once

#include "platform/json/Json.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tw {

constexpr float kMinDecibels = -80.f;
constexpr float kMaxDecibels = 20.f;
// Linear gain of a level in dB; 0 at -80 dB and below.
float DecibelsToLinear(float decibels);
// dB of a linear gain, -80 for silence.
float LinearToDecibels(float linear);

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::string mixerName, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& name() const { return name_; }
    const std::string& mixerName() const { return mixerName_; }
    // "mixer/Master/child" — how templates name it.
    std::string path() const;
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

    float volumeDecibels() const { return volumeDb_; }
    // Clamped to -80..20 dB.
    void setVolumeDecibels(float db);
    // The gain a source routed here is heard at: every group up the chain, multiplied.
    float effectiveGain() const;

private:
    friend class AudioMixer;
    std::string name_;
    std::string mixerName_;
    std::string pathInMixer_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volumeDb_ = 0.f;
};

class AudioMixer {
public:
    // A mixer with its "Master" group.
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
    // A new group under `parent` (the master when null; it must belong to this mixer).
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name,
                                              std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // By path from the master ("Master/Music") or, failing that, by a group's own name; null when none.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& path) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Routes this mixer's master into a group of another mixer. Refused (false, logged) when that would
    // make a loop.
    bool SetOutput(std::shared_ptr<AudioMixerGroup> group);

    // Exposed parameters: the volume of a group in dB, set and read by name.
    void ExposeParameter(const std::string& parameter, std::shared_ptr<AudioMixerGroup> group);
    // False (and a warning) for a name the mixer does not expose.
    bool SetFloat(const std::string& parameter, float value);
    bool GetFloat(const std::string& parameter, float& value) const;
    std::vector<std::string> exposedParameters() const;

    // Builds a mixer from its definition; null, with `error` set, when it is malformed.
    static std::shared_ptr<AudioMixer> FromJson(const Json& json, std::string* error);

    // Mixers of the loaded scenes by name, for "mixer/group/path" references.
    static void Register(const std::shared_ptr<AudioMixer>& mixer);
    static std::shared_ptr<AudioMixer> Find(const std::string& name);
    // "mixer/Master/child" or "mixer/child"; null when either part is unknown.
    static std::shared_ptr<AudioMixerGroup> FindGroupByPath(const std::string& path);
    static void ClearRegistry();

private:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>> exposed_;
};

} // namespace tw
