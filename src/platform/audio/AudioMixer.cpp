/*
 * Keeps a tree of volume groups for each mixer and a process-wide registry of mixers by name. A
 * group's gain comes from walking its parent links to the root, and since SetOutput hangs one
 * mixer's master under a group of another, that walk can cross mixers. The links must therefore
 * never form a cycle, which AddGroup and SetOutput see to. FromJson does not register what it
 * builds, so a mixer named as an output has to be registered before the one that routes into it is
 * loaded.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace tw {

float DecibelsToLinear(float db) {
    // The negated comparison sends NaN to silence as well. Above the floor, every 20 dB is a
    // factor of ten, so -20 dB gives 0.1.
    if (!(db > kMinDecibels)) return 0.f;
    return std::pow(10.f, db / 20.f);
}

float LinearToDecibels(float linear) {
    // Zero, negative and NaN input has no usable logarithm and lands on the floor. A gain of 0.5
    // gives about -6 dB.
    if (!(linear > 0.f)) return kMinDecibels;
    return std::max(kMinDecibels, 20.f * std::log10(linear));
}

AudioMixerGroup::AudioMixerGroup(std::string name, std::string mixerName, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), mixerName_(std::move(mixerName)), parent_(std::move(parent)) {}

// Names the group within its own mixer, whatever that mixer is routed into. FindGroupByPath takes
// this form apart again.
std::string AudioMixerGroup::path() const { return mixerName_ + "/" + pathInMixer_; }

void AudioMixerGroup::setVolumeDecibels(float db) {
    // Clamping would let NaN through, so it becomes 0 dB first.
    volumeDb_ = std::isnan(db) ? 0.f : std::clamp(db, kMinDecibels, kMaxDecibels);
}

float AudioMixerGroup::effectiveGain() const {
    float gain = 1.f;
    // Gains multiply where decibels would add: a group at -6 dB under a parent at -6 dB gives
    // about 0.5 * 0.5 = 0.25. One group at the floor silences everything beneath it.
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get()) gain *= DecibelsToLinear(g->volumeDb_);
    return gain;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    std::shared_ptr<AudioMixer> m(new AudioMixer(std::move(name)));
    // The master exists from the start, so AddGroup has a parent to fall back on and the top group
    // in JSON has something to stand for.
    auto master = std::make_shared<AudioMixerGroup>("Master", m->name_, nullptr);
    master->pathInMixer_ = "Master";
    m->groups_.push_back(master);
    return m;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    if (!parent) parent = master();
    // Compares pointers, not names, so a group with the same path in another mixer is refused.
    if (std::find(groups_.begin(), groups_.end(), parent) == groups_.end()) {
        Log::Error("Audio mixer " + name_ + ": group " + name + " needs a parent of the same mixer");
        return nullptr;
    }
    auto g = std::make_shared<AudioMixerGroup>(name, name_, parent);
    g->pathInMixer_ = parent->pathInMixer_ + "/" + name;
    groups_.push_back(g);
    return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& path) const {
    // Full paths are tried across all groups before bare names. "Master/Music" matches here, while
    // "Music" falls to the second pass, where the group added first wins if several share the
    // name.
    for (const auto& g : groups_)
        if (g->pathInMixer_ == path) return g;
    for (const auto& g : groups_)
        if (g->name_ == path) return g;
    return nullptr;
}

bool AudioMixer::SetOutput(std::shared_ptr<AudioMixerGroup> group) {
    // The master is about to become a child of this group. If one of the mixer's own groups lies
    // on the way up, the chain would close on itself and effectiveGain would never end. A null
    // group skips the loop and detaches the master.
    for (const AudioMixerGroup* g = group.get(); g; g = g->parent_.get()) {
        if (std::any_of(groups_.begin(), groups_.end(), [g](const auto& own) { return own.get() == g; })) {
            Log::Error("Audio mixer " + name_ + ": routing into " + group->path() + " would make a loop");
            return false;
        }
    }
    master()->parent_ = std::move(group);
    return true;
}

void AudioMixer::ExposeParameter(const std::string& parameter, std::shared_ptr<AudioMixerGroup> group) {
    // The group must not be null, because SetFloat and GetFloat use the stored pointer as it is. A
    // repeated parameter name replaces the earlier group.
    exposed_[parameter] = std::move(group);
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) {
        Log::Warning("Audio mixer " + name_ + " has no exposed parameter " + parameter);
        return false;
    }
    // The setter clamps, so GetFloat can return a different value from the one passed here.
    it->second->setVolumeDecibels(value);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    value = it->second->volumeDecibels();
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> names;
    for (const auto& [name, group] : exposed_) names.push_back(name);
    return names;
}

namespace {

// Works depth first, so a parent is in the mixer before its children are attached to it. A null
// parent marks the top node, which sets up the existing master instead of adding a group. Groups
// added before a failure stay in the mixer, which FromJson then drops.
bool addGroups(AudioMixer& mixer, const Json& node, const std::shared_ptr<AudioMixerGroup>& parent,
               std::string* error) {
    const Json* name = FindMember(node, "name");
    if (!node.is_object() || !name || !name->is_string()) {
        if (error) *error = "a group needs a name";
        return false;
    }
    if (!parent && name->get<std::string>() != "Master") {
        if (error) *error = "the top group must be \"Master\"";
        return false;
    }
    std::shared_ptr<AudioMixerGroup> group = parent ? mixer.AddGroup(name->get<std::string>(), parent) : mixer.master();
    if (!group) {
        if (error) *error = "bad group " + name->get<std::string>();
        return false;
    }
    if (const Json* v = FindMember(node, "volume")) {
        if (!v->is_number()) {
            if (error) *error = "volume of " + group->name() + " is not a number";
            return false;
        }
        group->setVolumeDecibels(v->get<float>());
    }
    if (const Json* children = FindMember(node, "children")) {
        if (!children->is_array()) {
            if (error) *error = "children of " + group->name() + " are not a list";
            return false;
        }
        for (const Json& child : *children)
            if (!addGroups(mixer, child, group, error)) return false;
    }
    return true;
}

std::map<std::string, std::shared_ptr<AudioMixer>>& registry() {
    static std::map<std::string, std::shared_ptr<AudioMixer>> mixers;
    return mixers;
}

} // namespace

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& json, std::string* error) {
    const Json* name = FindMember(json, "name");
    if (!json.is_object() || !name || !name->is_string() || name->get<std::string>().empty()) {
        if (error) *error = "a mixer needs a name";
        return nullptr;
    }
    auto mixer = Create(name->get<std::string>());
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioMixer> {
        if (error) *error = "mixer " + mixer->name() + ": " + why;
        return nullptr;
    };
    if (const Json* groups = FindMember(json, "groups")) {
        std::string why;
        if (!addGroups(*mixer, *groups, nullptr, &why)) return fail(why);
    }
    if (const Json* exposed = FindMember(json, "exposed")) {
        if (!exposed->is_object()) return fail("\"exposed\" is not an object");
        for (auto it = exposed->begin(); it != exposed->end(); ++it) {
            // A value that is not a string and a name that matches no group both end as null and
            // share one message.
            auto group = it.value().is_string() ? mixer->FindGroup(it.value().get<std::string>()) : nullptr;
            if (!group) return fail("parameter " + it.key() + " names no group of the mixer");
            mixer->ExposeParameter(it.key(), group);
        }
    }
    if (const Json* output = FindMember(json, "output")) {
        // The lookup goes through the registry, which does not hold the mixer being built, so a
        // path cannot reach its new groups.
        auto group = output->is_string() ? FindGroupByPath(output->get<std::string>()) : nullptr;
        if (!group) return fail("output names no group of a known mixer");
        if (!mixer->SetOutput(group)) return fail("output would make a loop");
    }
    return mixer;
}

void AudioMixer::Register(const std::shared_ptr<AudioMixer>& mixer) {
    // Registering a second mixer under the same name replaces the first, which lives on only while
    // others still hold it.
    if (mixer) registry()[mixer->name()] = mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroupByPath(const std::string& path) {
    auto slash = path.find('/');
    // Only the first slash splits: "Game/Master/Music" becomes mixer "Game" and path
    // "Master/Music". Without a slash, substr takes the whole string as the mixer's name and the
    // result is its master.
    auto mixer = Find(path.substr(0, slash));
    if (!mixer) return nullptr;
    return slash == std::string::npos ? mixer->master() : mixer->FindGroup(path.substr(slash + 1));
}

void AudioMixer::ClearRegistry() { registry().clear(); }

} // namespace tw
