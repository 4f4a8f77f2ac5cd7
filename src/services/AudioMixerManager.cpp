/*
 * Resolves the mixers and groups named in the template, then turns linear volumes into dB levels
 * written to the mixers' exposed parameters. Template binding only stores definitions and names;
 * Awake builds and looks them up, and Start publishes the instance and writes the first levels.
 * From then on, the open and close calls change a switch and its volume together, while the set
 * calls write whatever volume a caller has stored. Audio sources are handed to the resolved groups
 * by the routing methods.
 */
#include "services/AudioMixerManager.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <vector>

void AudioMixerManager::Register() { tw::ComponentRegistry::Add<AudioMixerManager>("AudioMixerManager"); }

void AudioMixerManager::Fields(tw::FieldTable<AudioMixerManager>& f) {
    // Names are kept and resolved at Awake: template fields arrive in no particular order, and a group
    // path may name a mixer that "mixers" defines.
    f.custom("mixers", [](AudioMixerManager& m, const tw::Json& j, const tw::BindContext&) {
        if (!j.is_array()) throw tw::TemplateError("mixers must be a list of mixer definitions");
        // Only the shape is checked here; a faulty definition shows up in Awake, where it is
        // built. A list given by the template replaces the standard three as a whole.
        m.mixerDefinitions_ = j;
    });
    // Makes a binder for one string field: the member pointer says where the name goes, and the
    // field text serves only the error message. Whether the name exists is not known until Awake.
    auto name = [](std::string AudioMixerManager::*member, const char* field) {
        return [member, field](AudioMixerManager& m, const tw::Json& j, const tw::BindContext&) {
            if (!j.is_string()) throw tw::TemplateError(std::string(field) + " must be a name");
            m.*member = j.get<std::string>();
        };
    };
    f.custom("mainMixer", name(&AudioMixerManager::mainMixerName_, "mainMixer"));
    f.custom("musicMixer", name(&AudioMixerManager::musicMixerName_, "musicMixer"));
    f.custom("soundMixer", name(&AudioMixerManager::soundMixerName_, "soundMixer"));
    f.custom("backgroundMusic", name(&AudioMixerManager::backgroundMusicPath_, "backgroundMusic"));
    f.custom("backgroundSoundEffects", name(&AudioMixerManager::backgroundSoundEffectsPath_, "backgroundSoundEffects"));
    f.custom("soundEffect", name(&AudioMixerManager::soundEffectPath_, "soundEffect"));
    f.field("backMusic", &AudioMixerManager::backMusic);
}

// The order counts: the other two mixers name "mainMixer/Master" as their output, and Awake
// registers each mixer before it builds the next. The group names must also match the default
// group paths in the header.
tw::Json AudioMixerManager::StandardMixers() {
    return tw::ParseJson(R"([
        {"name": "mainMixer", "groups": {"name": "Master"}, "exposed": {"mainVol": "Master"}},
        {"name": "musicMixer", "output": "mainMixer/Master",
         "groups": {"name": "Master", "children": [{"name": "Music"}]},
         "exposed": {"musicMasterVol": "Master", "musicVol": "Master/Music"}},
        {"name": "soundMixer", "output": "mainMixer/Master",
         "groups": {"name": "Master", "children": [{"name": "Sounds", "children": [{"name": "Effects"}, {"name": "Ambient"}]}]},
         "exposed": {"soundMasterVol": "Master", "soundVol": "Master/Sounds"}}
    ])");
}

// The scale is linear in dB, not in amplitude: 0.5 gives -80 + 40 = -40 dB. Input outside the
// range is clamped, so 2 gives 0 dB and -1 gives -80 dB.
float AudioMixerManager::ToDecibels(float volume) { return -80.f + 80.f * std::clamp(volume, 0.f, 1.f); }

void AudioMixerManager::Awake() {
    // A definition that cannot be built is logged and skipped, and the ones after it are still
    // tried.
    for (const tw::Json& definition : mixerDefinitions_) {
        std::string error;
        if (auto mixer = tw::AudioMixer::FromJson(definition, &error))
            tw::AudioMixer::Register(mixer);
        else
            tw::Log::Error("AudioMixerManager: " + error);
    }
    auto mixer = [](const std::string& mixerName) {
        auto found = tw::AudioMixer::Find(mixerName);
        if (!found) tw::Log::Error("AudioMixerManager: no mixer named " + mixerName);
        return found;
    };
    auto group = [](const std::string& path) {
        auto found = tw::AudioMixer::FindGroupByPath(path);
        if (!found) tw::Log::Error("AudioMixerManager: no mixer group " + path);
        return found;
    };
    // Lookups come after the whole list is registered, so a name may refer to any mixer in it. A
    // failed lookup leaves a null pointer, which write skips for mixers.
    mainMixer = mixer(mainMixerName_);
    musicMixer = mixer(musicMixerName_);
    soundMixer = mixer(soundMixerName_);
    backgroundMusic = group(backgroundMusicPath_);
    backgroundSoundEffects = group(backgroundSoundEffectsPath_);
    soundEffect = group(soundEffectPath_);
}

// Waits for Start because the mixers written to are resolved in Awake.
void AudioMixerManager::Start() { InitAudioMixerManager(); }

void AudioMixerManager::OnDestroy() {
    // Another manager may have registered since; its registration must survive the end of this
    // one.
    if (inst == this) inst = nullptr;
}

void AudioMixerManager::InitAudioMixerManager() {
    inst = this;
    // Each volume is passed as both target and value, so it keeps its number and only its level is
    // written. The value parameter is a copy, so the aliasing does no harm.
    turn(mainVol, mainVol, mainMixer, "mainVol");
    turn(musicVol, musicVol, musicMixer, "musicMasterVol");
    turn(soundVol, soundVol, soundMixer, "soundMasterVol");
}

void AudioMixerManager::write(const std::shared_ptr<tw::AudioMixer>& mixer, const char* parameter, float value) {
    // A missing mixer was reported when the component woke.
    if (mixer) mixer->SetFloat(parameter, value);
}

void AudioMixerManager::turn(float& volume, float value, const std::shared_ptr<tw::AudioMixer>& mixer,
                             const char* parameter) {
    // The volume is stored even when the mixer is missing, so soundSwitch still follows the open
    // and close calls.
    volume = value;
    write(mixer, parameter, ToDecibels(volume));
}

// Opening sets full volume and does not restore the earlier one: a mainVol of 0.4 that is closed
// and opened again comes back as 1.
void AudioMixerManager::openVol() {
    mainOpen_ = true;
    turn(mainVol, 1.f, mainMixer, "mainVol");
}
void AudioMixerManager::closeVol() {
    // The flag outlasts the volume: if a caller then sets mainVol to 0.7, setmainVol still writes
    // -80 dB until openVol runs.
    mainOpen_ = false;
    turn(mainVol, 0.f, mainMixer, "mainVol");
}
void AudioMixerManager::openMusicVol() {
    musicOpen_ = true;
    // Touches the master parameter only; the level that setmusicVol last wrote to "musicVol" stays
    // in force beneath it.
    turn(musicVol, 1.f, musicMixer, "musicMasterVol");
}
void AudioMixerManager::closeMusicVol() {
    musicOpen_ = false;
    turn(musicVol, 0.f, musicMixer, "musicMasterVol");
}
void AudioMixerManager::openSoundVol() {
    soundOpen_ = true;
    turn(soundVol, 1.f, soundMixer, "soundMasterVol");
}
void AudioMixerManager::closeSoundVol() {
    soundOpen_ = false;
    turn(soundVol, 0.f, soundMixer, "soundMasterVol");
}

// The flags alone are not enough, since callers can lower the public volumes without closing a
// mixer. The comparison is strict, so a volume of exactly 0.01f counts as inaudible.
bool AudioMixerManager::soundSwitch() const { return mainOpen_ && soundOpen_ && mainVol > 0.01f && soundVol > 0.01f; }

namespace {
// A null source is ignored, so callers may pass the result of a lookup unchecked. The group is
// passed on even when it is null.
void route(tw::AudioSource* source, const std::shared_ptr<tw::AudioMixerGroup>& group) {
    if (source) source->setOutputAudioMixerGroup(group);
}
} // namespace

void AudioMixerManager::SetEffectSoundMixer(tw::AudioSource* source) { route(source, soundEffect); }
// Interface sounds share the group of effect sounds, so the two cannot be levelled apart here.
void AudioMixerManager::SetUISoundMixer(tw::AudioSource* source) { route(source, soundEffect); }
void AudioMixerManager::SetSceneMusicMixer(tw::AudioSource* source) { route(source, backgroundMusic); }
void AudioMixerManager::SetSceneSoundMixer(tw::AudioSource* source) { route(source, backgroundSoundEffects); }

void AudioMixerManager::checkSceneSound(tw::GameObject* object) {
    if (!object) return;
    std::vector<tw::AudioSource*> sources;
    object->GetComponentsInChildren<tw::AudioSource>(sources, true);
    for (tw::AudioSource* source : sources) SetSceneSoundMixer(source);
}

// The main mixer has one parameter for its switch and its level: closed, it stays at -80 dB.
void AudioMixerManager::setmainVol() { write(mainMixer, "mainVol", mainOpen_ ? ToDecibels(mainVol) : ToDecibels(0.f)); }

// Music and sound levels sit below their master switch, which keeps a closed mixer silent.
void AudioMixerManager::setmusicVol() { write(musicMixer, "musicVol", ToDecibels(musicVol)); }

// In the standard mixers "soundVol" belongs to Sounds, the parent of Effects and Ambient, so one
// level covers both. After closeSoundVol, a soundVol of 0.5 writes -40 dB here while
// "soundMasterVol" stays at -80 dB.
void AudioMixerManager::setsoundVol() { write(soundMixer, "soundVol", ToDecibels(soundVol)); }

tw::AudioSource* AudioMixerManager::music() const {
    tw::AudioSource* source = backMusic.get();
    if (!source) tw::Log::Warning("AudioMixerManager: there is no background music source");
    return source;
}

void AudioMixerManager::PlayBackMusic() {
    tw::AudioSource* music = this->music();
    if (!music) return;
    // StopBackMusic leaves the object inactive, so it has to be activated again before playing.
    if (!music->gameObject().activeSelf()) music->gameObject().SetActive(true);
    music->Play();
}

void AudioMixerManager::StopBackMusic() {
    tw::AudioSource* music = this->music();
    if (!music) return;
    music->Stop();
    // Deactivates the source's whole object, and with it anything else placed on that object or
    // below it.
    if (music->gameObject().activeSelf()) music->gameObject().SetActive(false);
}
