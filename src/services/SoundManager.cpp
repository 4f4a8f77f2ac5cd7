/*
 * Turns a package of audio clips into sounds that are played by name. AppendSounds has to run
 * first: it fills soundsDict and makes the object that playing sources are parented to. playSound
 * then finds the clip, takes a pooled object made from a template cached per name, and sets its
 * source up before starting it. The same keys also go into the shared clip library.
 */
#include "services/SoundManager.h"

#include "platform/audio/AudioClip.h"

#include "analytics/CommonUtils.h"
#include "platform/io/Prefs.h"
#include "platform/log/Log.h"
#include "platform/ui/UIAssets.h"
#include "services/AudioMixerManager.h"
#include "services/PoolSoundDestroy.h"

#include <stdexcept>

namespace {
constexpr float kSoundLifetime = 8.f;
}

SoundManager::~SoundManager() {
    // Cleared only while it still points here, so destroying an older manager leaves a newer one
    // in place.
    if (inst == this) inst = nullptr;
}

void SoundManager::InitSoundManager() { inst = this; }

std::string SoundManager::SoundKey(const std::string& assetName) { return tw::AssetStem(assetName); }

void SoundManager::AppendSounds(const std::shared_ptr<tw::WebRequest>& response) {
    // Made before the response is checked, so the container exists even when loading the package
    // fails.
    soundContainer = tw::GameObject::Create("_soundContainer");
    if (!response) throw std::runtime_error("AppendSounds: no response for the sound package");
    std::string error;
    auto package = tw::ResourcePackage::Open(response->bytes(), response->url(), &error);
    if (!package) throw std::runtime_error("AppendSounds: " + response->url() + " is not a resource package: " + error);
    packages_.push_back(package);
    for (const std::string& entry : package->entryNames()) {
        const std::string key = SoundKey(entry);
        auto clip = package->Load<tw::AudioClip>(entry);
        if (!clip) throw std::runtime_error("AppendSounds: " + entry + " is not an audio clip");
        // emplace keeps the first clip, so two files that differ only in folder, such as
        // a/button.wav and b/button.wav, stop the loading here.
        if (!soundsDict.emplace(key, clip).second)
            throw std::runtime_error("AppendSounds: a second sound named " + key + " (" + entry + ")");
        // Templates and the screens name clips too.
        tw::AudioClipLibrary::Add(key, clip);
    }
}

tw::TemplatePtr SoundManager::SoundTemplate(const std::string& name) {
    auto found = templates_.find(name);
    if (found != templates_.end()) return found->second;
    if (!tw::ComponentRegistry::Has("AudioSource")) tw::RegisterAudioComponents();
    // The clip is given after creation: it needs no library lookup, and a source made from this template
    // must stay quiet until it has been routed and pitched.
    tw::Json node = {{"name", name},
                     {"components", tw::Json::array({{{"type", "AudioSource"}, {"playOnAwake", false}}})}};
    tw::TemplatePtr made = tw::Template::Parse(node, "sound " + name);
    templates_.emplace(name, made);
    return made;
}

tw::AudioSource* SoundManager::playSound(const std::string& name, float pitch) {
    AudioMixerManager* mixers = AudioMixerManager::inst;
    // Without the mixers (a scene that has none) nothing can have switched sounds off.
    if (mixers && !mixers->soundSwitch()) return nullptr;
    auto clip = soundsDict.find(name);
    if (clip == soundsDict.end()) {
        tw::Log::Warning("playSound: there is no sound named " + name);
        return nullptr;
    }
    auto record = PoolSoundDestroy::Create(SoundTemplate(name), kSoundLifetime);
    tw::GameObject* object = record ? record->transform.get() : nullptr;
    tw::AudioSource* source = object ? object->GetComponent<tw::AudioSource>() : nullptr;
    if (!source) return nullptr;
    if (tw::GameObject* container = soundContainer.get()) object->SetParent(container, false);
    source->clip = clip->second;
    // Routing and pitch are set before Play, so a reused source does not start with the pitch of
    // its previous use.
    if (mixers) mixers->SetEffectSoundMixer(source);
    source->setPitch(pitch);
    source->playOnAwake = false;
    source->Play();
    return source;
}

void SoundManager::vibrate(int ms) {
    // An unset preference reads as 0, so there is no vibration until it is stored as 1.
    if (tw::Prefs::GetInt("setupVibrate", 0) == 1) CommonUtils::Vibrator(ms);
}
