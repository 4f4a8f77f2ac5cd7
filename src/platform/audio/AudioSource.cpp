/*
 * Holds the playback state of a sound on a scene object and passes changes on to the current
 * AudioSystem when there is one. A setter stores its value first and then pushes it through
 * applyTo, so the state is complete even while no system or voice exists. Sources enter a shared
 * list on construction and leave it on destruction, and the audio system walks that list to
 * advance or end playback.
 */
#include "platform/audio/AudioSource.h"

#include "platform/package/Asset.h"

#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace tw {
namespace {

std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> all;
    return all;
}

} // namespace

AudioSource::AudioSource() { sources().push_back(this); }

AudioSource::~AudioSource() {
    // Stopping hands the voice back for other sources to use; the erase below keeps a dead pointer
    // out of the list the audio system walks.
    if (AudioSystem* sys = AudioSystem::Current()) sys->stop(*this);
    auto& all = sources();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<AudioSource*>& AudioSource::All() { return sources(); }

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    // Reset even when a voice is about to play: if the system finds no voice, the source runs
    // silently from this position.
    position_ = 0.0;
    if (AudioSystem* sys = AudioSystem::Current()) sys->play(*this);
}

void AudioSource::Stop() {
    if (AudioSystem* sys = AudioSystem::Current()) sys->stop(*this);
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (AudioSystem* sys = AudioSystem::Current()) sys->setPaused(*this, true);
}

void AudioSource::UnPause() {
    // The guard matters because setPaused(false) ends in alSourcePlay, which would restart a voice
    // that is already playing from its beginning.
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (AudioSystem* sys = AudioSystem::Current()) sys->setPaused(*this, false);
}

double AudioSource::time() const {
    AudioSystem* sys = AudioSystem::Current();
    return sys ? sys->time(*this) : position_;
}

namespace {
void applyTo(AudioSource& s) {
    if (AudioSystem* sys = AudioSystem::Current()) sys->apply(s);
}
} // namespace

void AudioSource::setVolume(float v) {
    // clamp would let NaN through, since its comparisons are all false; NaN becomes silence
    // instead, and 1.5 becomes 1.
    volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    applyTo(*this);
}

void AudioSource::setPitch(float p) {
    pitch_ = std::isnan(p) ? 1.f : p;
    applyTo(*this);
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    applyTo(*this);
}

void AudioSource::setMute(bool on) {
    mute_ = on;
    applyTo(*this);
}

void AudioSource::setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    output_ = std::move(group);
    applyTo(*this);
}

float AudioSource::effectiveGain() const {
    if (mute_) return 0.f;
    // A volume of 0.5 through a group chain with gain 0.1 is heard at 0.05; without a group the
    // source's own volume stands.
    return volume_ * (output_ ? output_->effectiveGain() : 1.f);
}

void AudioSource::OnEnable() {
    // Runs at every enable, not just the first. OnDisable stops the source, so enabling it again
    // starts the clip from its beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Fields(FieldTable<AudioSource>& f) {
    f.field("playOnAwake", &AudioSource::playOnAwake);
    f.custom("clip", [](AudioSource& s, const Json& j, const BindContext& ctx) {
        if (j.is_null()) {
            s.clip = nullptr;
            return;
        }
        if (!j.is_string()) throw TemplateError("clip must name a clip");
        s.clip = AudioClipLibrary::Find(j.get<std::string>());
        // An unknown name is logged and leaves the source without a clip, where Play does nothing;
        // only a value of the wrong type throws.
        if (!s.clip) Log::Error(ctx.source() + ": no audio clip named " + j.get<std::string>());
    });
    f.custom("output", [](AudioSource& s, const Json& j, const BindContext& ctx) {
        if (j.is_null()) {
            s.setOutputAudioMixerGroup(nullptr);
            return;
        }
        if (!j.is_string()) throw TemplateError("output must name a mixer group");
        auto group = AudioMixer::FindGroupByPath(j.get<std::string>());
        // With an unknown path the null group is still set, so the source plays at its own volume
        // outside any mixer.
        if (!group) Log::Error(ctx.source() + ": no mixer group " + j.get<std::string>());
        s.setOutputAudioMixerGroup(group);
    });
    f.custom("volume", [](AudioSource& s, const Json& j, const BindContext&) { s.setVolume(j.get<float>()); });
    f.custom("pitch", [](AudioSource& s, const Json& j, const BindContext&) { s.setPitch(j.get<float>()); });
    f.custom("loop", [](AudioSource& s, const Json& j, const BindContext&) { s.setLoop(j.get<bool>()); });
    f.custom("mute", [](AudioSource& s, const Json& j, const BindContext&) { s.setMute(j.get<bool>()); });
}

void RegisterAudioComponents() { ComponentRegistry::Add<AudioSource>("AudioSource"); }

void RegisterAudioAssetKinds() {
    auto clip = [](const AssetSource& src) { return AudioClip::FromBytes(src.bytes, src.name); };
    AssetLoaders::Register<AudioClip>(".wav", "audio clip", clip);
    AssetLoaders::Register<AudioClip>(".ogg", "audio clip", clip);
}

} // namespace tw
