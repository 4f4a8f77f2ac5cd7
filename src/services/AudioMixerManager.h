// The game's three mixers (main, music, sound) and their groups: switches each mixer fully on or off and
// tells whether effect sounds can be heard at all. Scene content: the mixers are built from definitions in
// the template (the standard three when it gives none) and the groups and the background music source are
// named there.
//
// Exposed parameters: "mainVol" on mainMixer, "musicMasterVol" and "musicVol" on musicMixer,
// "soundMasterVol" and "soundVol" on soundMixer. Every parameter is a level in dB: dB(v) = -80 + 80 v (v
// clamped to 0..1). Open and close switch the *MasterVol parameters ("mainVol" for the main mixer); the
// set*Vol operations write the current volume's level to "mainVol", "musicVol" and "soundVol", and a closed
// mixer stays silent whatever its volume is set to, until it is opened again.
#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/json/Json.h"

#include <memory>
#include <string>

class AudioMixerManager : public tw::Component {
public:
    // Registered when the component starts.
    static inline AudioMixerManager* inst = nullptr;

    // Lets templates add it as "AudioMixerManager".
    static void Register();
    // Template fields: "mixers" (a list of mixer definitions, built and registered in order; the standard
    // three when absent), "mainMixer", "musicMixer", "soundMixer" (registered mixer names),
    // "backgroundMusic", "backgroundSoundEffects", "soundEffect" (group paths such as
    // "soundMixer/Master/Sounds/Effects"), "backMusic" ({"ref": ...} to an AudioSource).
    static void Fields(tw::FieldTable<AudioMixerManager>& f);
    // mainMixer, then musicMixer and soundMixer routed into it, with the groups and parameters above.
    static tw::Json StandardMixers();
    // -80 dB at 0 to 0 dB at 1, linearly.
    static float ToDecibels(float volume);

    std::shared_ptr<tw::AudioMixer> mainMixer;
    std::shared_ptr<tw::AudioMixer> musicMixer;
    std::shared_ptr<tw::AudioMixer> soundMixer;
    std::shared_ptr<tw::AudioMixerGroup> backgroundMusic;
    std::shared_ptr<tw::AudioMixerGroup> backgroundSoundEffects;
    std::shared_ptr<tw::AudioMixerGroup> soundEffect;
    tw::Ref<tw::AudioSource> backMusic;
    // Linear, 0..1; 1 on creation whatever the mixers were authored with.
    float mainVol = 1.f;
    float musicVol = 1.f;
    float soundVol = 1.f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Registers the instance and writes the three master parameters from the current volumes.
    void InitAudioMixerManager();

    void openVol();
    void closeVol();
    void openMusicVol();
    void closeMusicVol();
    void openSoundVol();
    void closeSoundVol();
    // Effect sounds are audible: main and sound mixers open, their volumes both above 0.01.
    bool soundSwitch() const;

    void SetEffectSoundMixer(tw::AudioSource* source);
    void SetUISoundMixer(tw::AudioSource* source);
    void SetSceneMusicMixer(tw::AudioSource* source);
    void SetSceneSoundMixer(tw::AudioSource* source);
    // Routes every audio source of the object and its descendants (inactive ones too) to the ambient group.
    void checkSceneSound(tw::GameObject* object);

    void setmainVol();
    void setmusicVol();
    void setsoundVol();

    void PlayBackMusic();
    void StopBackMusic();

private:
    void write(const std::shared_ptr<tw::AudioMixer>& mixer, const char* parameter, float value);
    // Sets a volume and writes its level in dB to the mixer's parameter.
    void turn(float& volume, float value, const std::shared_ptr<tw::AudioMixer>& mixer, const char* parameter);
    // The background music source; logged when there is none.
    tw::AudioSource* music() const;

    // The switches, apart from the volumes that callers may set freely.
    bool mainOpen_ = true;
    bool musicOpen_ = true;
    bool soundOpen_ = true;
    tw::Json mixerDefinitions_ = StandardMixers();
    std::string mainMixerName_ = "mainMixer";
    std::string musicMixerName_ = "musicMixer";
    std::string soundMixerName_ = "soundMixer";
    std::string backgroundMusicPath_ = "musicMixer/Master/Music";
    std::string backgroundSoundEffectsPath_ = "soundMixer/Master/Sounds/Ambient";
    std::string soundEffectPath_ = "soundMixer/Master/Sounds/Effects";
};
