/*
 * Opens and closes mixer channels, plays sounds by name and puts atlas sprites on images. Closing
 * a channel sets its volume parameter to the minimum, and soundSwitch reads the parameters back,
 * so the mixers themselves hold the on/off state. Each sound gets a new object with its own
 * source, and a routine started after Play destroys that object.
 */
#include "ui/ScreenServices.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tasks/Time.h"
#include "platform/tasks/Waits.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"

namespace {

// Open is 0 dB, closed -80 dB: the two ends of the linear volume scale.
void setChannel(const char* mixerName, const char* parameter, bool open) {
    auto mixer = tw::AudioMixer::Find(mixerName);
    if (!mixer) {
        tw::Log::Warning(std::string("no audio mixer \"") + mixerName + "\" for " + parameter);
        return;
    }
    mixer->SetFloat(parameter, open ? 0.f : tw::kMinDecibels);
}

// A mixer that is not there does not silence anything.
bool channelOpen(const char* mixerName, const char* parameter) {
    auto mixer = tw::AudioMixer::Find(mixerName);
    float db = 0.f;
    if (!mixer || !mixer->GetFloat(parameter, db)) return true;
    // Maps -80 dB to 0 and 0 dB to 1. The limit of 0.01 lies at -79.2 dB, so a channel counts as
    // closed only at or just above the minimum.
    return (db - tw::kMinDecibels) / -tw::kMinDecibels > 0.01f;
}

// Playing sounds live here, one object each, until they end (at most eight seconds).
tw::GameObject* soundContainer() {
    static tw::Ref<tw::GameObject> container;
    // The reference is tested on every call, so a container that has been destroyed is made again
    // for the next sound.
    if (!container) container = tw::GameObject::Create("_soundContainer");
    return container.get();
}

tw::Task<void> removeWhenDone(tw::Ref<tw::AudioSource> source) {
    // Unscaled time keeps the eight-second limit running when game time is slowed or paused.
    const double until = tw::Time::unscaledTime() + 8.0;
    co_await tw::WaitUntil([source, until] { return !source || !source->isPlaying() || tw::Time::unscaledTime() >= until; });
    // The source may have been destroyed during the wait, which also ends it, so it is tested
    // again before its object is used.
    if (source) tw::Destroy(&source->gameObject());
}

} // namespace

void ScreenServices::openMusicVol() { setChannel(kMusicMixer, kMusicMasterVol, true); }
void ScreenServices::closeMusicVol() { setChannel(kMusicMixer, kMusicMasterVol, false); }
void ScreenServices::openSoundVol() { setChannel(kSoundMixer, kSoundMasterVol, true); }
void ScreenServices::closeSoundVol() { setChannel(kSoundMixer, kSoundMasterVol, false); }

bool ScreenServices::soundSwitch() {
    return channelOpen(kMainMixer, kMainVol) && channelOpen(kSoundMixer, kSoundMasterVol);
}

void ScreenServices::playSound(const std::string& name, float pitch) {
    if (!soundSwitch()) return;
    // The lookup uses the shared clip library, which SoundManager::AppendSounds fills under the
    // same keys as its own list.
    auto clip = tw::AudioClipLibrary::Find(name);
    if (!clip) {
        tw::Log::Warning("no sound \"" + name + "\" to play");
        return;
    }
    tw::GameObject* object = tw::GameObject::Create(name, soundContainer());
    auto* source = object->AddComponent<tw::AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    if (auto mixer = tw::AudioMixer::Find(kSoundMixer)) source->setOutputAudioMixerGroup(mixer->master());
    source->setPitch(pitch);
    // Play comes before removeWhenDone, whose wait is over as soon as the source is not playing.
    source->Play();
    (void)removeWhenDone(source);
}

void ScreenServices::SetSpriteToImage(tw::Image& image, const std::string& atlasName, const std::string& spriteName) {
    // The image's own copy goes, and so does a template sprite still waiting for its atlas.
    image.sprite.reset();
    image.setPendingSprite({});
    auto atlas = tw::SpriteAtlasRegistry::Find(atlasName);
    if (!atlas) {
        tw::Log::Error(atlasName + " - Atlas is not ready .");
        return;
    }
    image.sprite = atlas->GetSprite(spriteName);
}
