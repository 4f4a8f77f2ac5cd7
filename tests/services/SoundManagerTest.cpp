/*
 * Checks sound playback from package to mixer: AppendSounds fills a library of clips keyed by file
 * name, playSound takes a pooled source for a clip and routes it to the effects group, and
 * AudioMixerManager decides through its volumes and switches what can be heard. The mixer manager
 * is reached through the shared pointer inst, which is set when the component starts, so the
 * fixture runs a frame after creating it. No sound device is used; clips end on the engine clock,
 * and sources go back to their pools through the same timed checks as other pooled objects.
 */
#include "services/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/SineOgg.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/io/Prefs.h"
#include "platform/native/SimulatedSdk.h"
#include "resources/Packages.h"
#include "services/AudioMixerManager.h"
#include "services/PoolManager.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace tw {
namespace {

// A mono 16-bit WAV of `seconds` of a quiet sine.
test::Bytes Wav(double seconds) {
    // At 8000 samples a second, 0.2 s gives 1600 samples; the same rate is passed to MakeWav so
    // that the clip has the length asked for.
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(3000 * std::sin(0.3 * static_cast<double>(i)));
    return test::MakeWav(1, 1, 16, 8000, test::Le16(pcm));
}

float parameter(const std::shared_ptr<AudioMixer>& mixer, const std::string& name) {
    // A null mixer leaves this value in place, and no test expects 999, so it cannot pass for a
    // real level.
    float value = 999.f;
    EXPECT_TRUE(mixer && mixer->GetFloat(name, value)) << name;
    return value;
}

// Headless audio (clips end on the engine clock), the standard mixers, pools and the sound library.
class SoundManagerTest : public test::AudioFixture {
protected:
    SoundManagerTest() : AudioFixture(AudioOutput::None) {}
    void SetUp() override {
        AudioFixture::SetUp();
        // Clip kinds and component types are registered before a package is read or a template
        // names an AudioSource.
        RegisterAudioAssetKinds();
        RegisterAudioComponents();
        // Pools come first because playSound takes its objects from them, and TearDown releases
        // the two managers in the opposite order.
        pools = std::make_unique<PoolManager>();
        pools->InitPoolManager();
        sounds = std::make_unique<SoundManager>();
        sounds->InitSoundManager();
        mixers = GameObject::Create("audio")->AddComponent<AudioMixerManager>();
        // The mixer component registers itself as inst when it starts, which takes this frame.
        step();
    }
    void TearDown() override {
        sounds.reset();
        pools.reset();
        AudioFixture::TearDown();
    }
    std::shared_ptr<WebRequest> respond(const std::string& name, const test::Bytes& bytes) {
        return test::Respond(appData->path(), name, bytes);
    }
    void loadSounds() {
        sounds->AppendSounds(respond(
            "comm.sds", test::MakeZip({{"assets/sounds/button.wav", Wav(0.2)}, {"assets/sounds/long.wav", Wav(3.0)}})));
    }
    int playing() const {
        int n = 0;
        // Goes over the sources of the whole engine, so a sound that started although playSound
        // returned null would be counted too.
        for (AudioSource* s : AudioSource::All()) n += s->isPlaying();
        return n;
    }

    std::unique_ptr<PoolManager> pools;
    std::unique_ptr<SoundManager> sounds;
    AudioMixerManager* mixers = nullptr;
};

TEST_F(SoundManagerTest, TheMixersStartOpenAndTheirSwitchesWriteDecibels) {
    EXPECT_EQ(AudioMixerManager::inst, mixers);
    EXPECT_EQ(parameter(mixers->mainMixer, "mainVol"), 0.f);
    EXPECT_EQ(parameter(mixers->musicMixer, "musicMasterVol"), 0.f);
    EXPECT_EQ(parameter(mixers->soundMixer, "soundMasterVol"), 0.f);

    AudioMixerManager& m = *mixers;
    struct Case {
        std::function<void()> operation;
        // A reference to the manager's field, so that it shows the value after the operation has
        // run, not the one from when the table was built.
        const float& volume;
        std::shared_ptr<AudioMixer> mixer;
        const char* parameter;
        float value, decibels;
    };
    // The rows build on one another: a mixer is closed before it is opened, and the repeated
    // openVol shows that opening an open mixer changes nothing.
    const std::vector<Case> cases = {
        {[&] { m.closeVol(); }, m.mainVol, m.mainMixer, "mainVol", 0.f, -80.f},
        {[&] { m.openVol(); }, m.mainVol, m.mainMixer, "mainVol", 1.f, 0.f},
        {[&] { m.openVol(); }, m.mainVol, m.mainMixer, "mainVol", 1.f, 0.f},
        {[&] { m.closeMusicVol(); }, m.musicVol, m.musicMixer, "musicMasterVol", 0.f, -80.f},
        {[&] { m.openMusicVol(); }, m.musicVol, m.musicMixer, "musicMasterVol", 1.f, 0.f},
        {[&] { m.closeSoundVol(); }, m.soundVol, m.soundMixer, "soundMasterVol", 0.f, -80.f},
        {[&] { m.openSoundVol(); }, m.soundVol, m.soundMixer, "soundMasterVol", 1.f, 0.f},
    };
    for (const Case& c : cases) {
        c.operation();
        EXPECT_EQ(c.volume, c.value) << c.parameter;
        EXPECT_EQ(parameter(c.mixer, c.parameter), c.decibels) << c.parameter;
    }

    // The scale is linear in decibels, 80 * (volume - 1), with the volume held between 0 and 1. So
    // 0.25 gives 80 * -0.75 = -60, while -3 counts as 0 and 7 counts as 1.
    for (auto [volume, decibels] : std::initializer_list<std::pair<float, float>>{
             {0.f, -80.f}, {0.25f, -60.f}, {0.5f, -40.f}, {1.f, 0.f}, {-3.f, -80.f}, {7.f, 0.f}})
        EXPECT_FLOAT_EQ(AudioMixerManager::ToDecibels(volume), decibels) << volume;

    // The set*Vol operations write levels in dB too.
    mixers->soundVol = 0.5f;
    // Writes soundVol, a different parameter from the soundMasterVol that opening and closing
    // change; the music mixer is split the same way.
    mixers->setsoundVol();
    EXPECT_FLOAT_EQ(parameter(mixers->soundMixer, "soundVol"), -40.f);
    mixers->musicVol = 0.25f;
    mixers->setmusicVol();
    EXPECT_FLOAT_EQ(parameter(mixers->musicMixer, "musicVol"), -60.f);
    mixers->mainVol = 0.75f;
    // The main mixer has no such split: this writes the same mainVol parameter that closeVol and
    // openVol use, here 80 * -0.25 = -20 dB.
    mixers->setmainVol();
    EXPECT_FLOAT_EQ(parameter(mixers->mainMixer, "mainVol"), -20.f);
}

TEST_F(SoundManagerTest, AClosedMixerStaysSilentWhateverItsVolumeIsSetTo) {
    auto* effect = GameObject::Create("effect")->AddComponent<AudioSource>();
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    // The two sources go through different mixers, but the main mixer affects both, so
    // effectiveGain shows the combined result.
    mixers->SetEffectSoundMixer(effect);
    mixers->SetSceneMusicMixer(music);

    // Closing, then setting: the main mixer's own parameter stays at -80 dB.
    mixers->closeVol();
    mixers->setmainVol();
    EXPECT_FLOAT_EQ(parameter(mixers->mainMixer, "mainVol"), -80.f);
    mixers->mainVol = 0.6f;
    // On its own 0.6 would mean -32 dB, but while the main mixer is closed the parameter has to
    // stay at -80. Otherwise moving a volume setting would undo the mute.
    mixers->setmainVol();
    EXPECT_FLOAT_EQ(parameter(mixers->mainMixer, "mainVol"), -80.f);
    EXPECT_FLOAT_EQ(effect->effectiveGain(), 0.f);
    // Still off although 0.6 was asked for, so the closed state counts here and not just the
    // requested volume.
    EXPECT_FALSE(mixers->soundSwitch());
    mixers->openVol();
    // Opening the main mixer returns to full level, 0 dB, and not to the 0.6 asked for while it
    // was closed.
    EXPECT_FLOAT_EQ(effect->effectiveGain(), 1.f);

    // Music and sound: the level moves, the closed master keeps them silent.
    mixers->closeMusicVol();
    mixers->musicVol = 0.9f;
    mixers->setmusicVol();
    EXPECT_FLOAT_EQ(music->effectiveGain(), 0.f);
    mixers->closeSoundVol();
    mixers->soundVol = 0.9f;
    mixers->setsoundVol();
    EXPECT_FLOAT_EQ(effect->effectiveGain(), 0.f);
    EXPECT_FALSE(mixers->soundSwitch());

    // Opened again: the level set meanwhile applies.
    mixers->openSoundVol();
    EXPECT_TRUE(mixers->soundSwitch());
    // The 0.9 set while closed means 80 * -0.1 = -8 dB, a gain of about 0.4. It survives because
    // opening resets the master parameter and leaves the separate soundVol level alone.
    EXPECT_NEAR(effect->effectiveGain(), std::pow(10.f, -8.f / 20.f), 1e-4f);
}

TEST_F(SoundManagerTest, EffectSoundsAreAudibleOnlyWithTheMainAndSoundMixersOpen) {
    struct Case {
        float main, music, sound;
        bool audible;
    };
    // A mixer counts as open above 0.01: 0.011 is audible and exactly 0.01 is not. The rows with
    // music at 0 show that musicVol plays no part in the answer.
    for (const Case& c : {Case{1, 1, 1, true}, Case{0, 1, 1, false}, Case{1, 1, 0, false}, Case{1, 0, 1, true},
                          Case{0.011f, 0, 0.011f, true}, Case{0.01f, 1, 1, false}, Case{1, 1, 0.01f, false}}) {
        // The fields are written directly, because soundSwitch reads them and needs no set call in
        // between.
        mixers->mainVol = c.main;
        mixers->musicVol = c.music;
        mixers->soundVol = c.sound;
        EXPECT_EQ(mixers->soundSwitch(), c.audible) << c.main << " " << c.music << " " << c.sound;
    }

    // Through the groups: an effect is silenced by the main or the sound mixer, never by the music mixer.
    auto* effect = GameObject::Create("effect")->AddComponent<AudioSource>();
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    mixers->SetEffectSoundMixer(effect);
    mixers->SetSceneMusicMixer(music);
    // The last row of the table left soundVol at 0.01, so the mixers are opened again before gains
    // are compared.
    mixers->openVol();
    mixers->openSoundVol();
    mixers->closeMusicVol();
    EXPECT_FLOAT_EQ(effect->effectiveGain(), 1.f);
    EXPECT_FLOAT_EQ(music->effectiveGain(), 0.f);
    mixers->openMusicVol();
    // The music mixer is open at this point, so the silence of the music below comes from the main
    // mixer alone.
    mixers->closeVol();
    EXPECT_FLOAT_EQ(effect->effectiveGain(), 0.f);
    EXPECT_FLOAT_EQ(music->effectiveGain(), 0.f);
}

TEST_F(SoundManagerTest, PlaySoundIsSilentWithTheMainOrTheSoundMixerClosed) {
    loadSounds();
    mixers->closeVol();
    // A null result is the normal answer while sound is off, so callers have to expect it even for
    // a sound that exists.
    EXPECT_EQ(sounds->playSound("button", 1.f), nullptr);
    mixers->openVol();
    mixers->closeSoundVol();
    EXPECT_EQ(sounds->playSound("button", 1.f), nullptr);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(sounds->soundContainer->childCount(), 0) << "not even a pooled object was taken";

    mixers->openSoundVol();
    mixers->closeMusicVol();
    EXPECT_NE(sounds->playSound("button", 1.f), nullptr) << "the music mixer has no say over effects";
    EXPECT_EQ(playing(), 1);
}

TEST_F(SoundManagerTest, APlayedSoundIsRoutedPitchedAndBackInItsPoolAtTheFirstCheckAfterItStops) {
    loadSounds();
    AudioSource* source = sounds->playSound("button", 1.5f);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    // The source shares the clip held in the library; no copy is made for playing.
    EXPECT_EQ(source->clip, sounds->soundsDict["button"]);
    EXPECT_EQ(source->pitch(), 1.5f);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->outputAudioMixerGroup(), mixers->soundEffect);
    EXPECT_EQ(source->outputAudioMixerGroup()->path(), "soundMixer/Master/Sounds/Effects");
    GameObject* object = &source->gameObject();
    EXPECT_EQ(object->parent(), sounds->soundContainer.get());
    EXPECT_EQ(object->transform().localPosition(), glm::vec3(1, 1, 1)) << "its local layout is kept";

    // At pitch 1.5 the clip of 0.2 s lasts about 0.13 s, so it is over within these four frames.
    run(200, 50);
    EXPECT_FALSE(source->isPlaying()) << "0.2 s at pitch 1.5";
    // This makes 1.4 s in all, just short of the first check at 1.5 s; the next 200 ms run past
    // it.
    run(1200, 50);
    EXPECT_TRUE(object->activeSelf()) << "the first check comes 1.5 s after the loop starts";
    run(200, 50);
    EXPECT_FALSE(object->activeSelf()) << "returned at the first check after it stopped, long before 8 s";

    AudioSource* again = sounds->playSound("button", 1.f);
    EXPECT_EQ(again, source) << "the idle source is reused";
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(again->isPlaying());
    // The reused source last played at 1.5, so playSound has to set the pitch anew for each sound.
    EXPECT_EQ(again->pitch(), 1.f);

    AudioSource* other = sounds->playSound("long", 1.f);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(&other->gameObject(), object) << "another sound has a pool of its own";
}

TEST_F(SoundManagerTest, TheLibraryIsKeyedByFileNameAndRefusesFaultyPackages) {
    struct Key {
        const char* asset;
        const char* key;
    };
    // Folders and the extension are dropped. The dot in the folder b.c does not confuse the
    // search, and a name without an extension is kept whole.
    for (const Key& k :
         {Key{"assets/sounds/button.wav", "button"}, Key{"a/b.c/d.ogg", "d"}, Key{"x.wav", "x"}, Key{"noext", "noext"}})
        EXPECT_EQ(SoundManager::SoundKey(k.asset), k.key) << k.asset;

    const test::Bytes ogg(std::begin(test::kSineStereoOgg), std::end(test::kSineStereoOgg));
    sounds->AppendSounds(respond("comm.sds", test::MakeZip({{"a/b.c/d.ogg", ogg}, {"x.wav", Wav(0.1)}})));
    // Both clips arrive from one package although one is Ogg and the other WAV; their channel
    // counts, 2 and 1, show that the right data sits under each key.
    ASSERT_EQ(sounds->soundsDict.size(), 2u);
    EXPECT_EQ(sounds->soundsDict["d"]->channels(), 2);
    EXPECT_EQ(sounds->soundsDict["x"]->channels(), 1);
    // The screens and templates find the clips by name as well.
    EXPECT_EQ(tw::AudioClipLibrary::Find("x"), sounds->soundsDict["x"]);
    ASSERT_TRUE(sounds->soundContainer);
    EXPECT_EQ(sounds->soundContainer->name(), "_soundContainer");

    // A manager of its own, so that the clash does not touch the sounds loaded above. Both
    // one/click.wav and two/click.ogg give the key click.
    SoundManager twice;
    EXPECT_THROW(
        twice.AppendSounds(respond("dup.sds", test::MakeZip({{"one/click.wav", Wav(0.1)}, {"two/click.ogg", ogg}}))),
        std::runtime_error);
    // The clip read before the clash stays in the library, so a failed package can leave part of
    // its sounds behind.
    EXPECT_EQ(twice.soundsDict.size(), 1u) << "the second of one key fails the loading";

    SoundManager broken;
    EXPECT_THROW(broken.AppendSounds(respond("bad.sds", test::ToBytes("no zip"))), std::runtime_error);
    EXPECT_TRUE(broken.soundContainer) << "the container is made before the package is read";
    // A null response throws as well, so a caller cannot mistake it for an empty package.
    EXPECT_THROW(broken.AppendSounds(nullptr), std::runtime_error);
}

TEST_F(SoundManagerTest, AnUnknownSoundIsLoggedAndPlaysNothing) {
    loadSounds();
    // A name missing from the library is not an error for the caller: it gets null, and the log
    // names the sound.
    EXPECT_EQ(sounds->playSound("nothing", 1.f), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "playSound: there is no sound named nothing"));
    EXPECT_EQ(playing(), 0);
}

TEST_F(SoundManagerTest, VibrationNeedsThePreferenceSetToOne) {
    SimulatedSdk* sdk = SimulatedSdk::Installed();
    ASSERT_NE(sdk, nullptr);
    // The preference has not been set yet in this test, and that counts as off.
    sounds->vibrate(40);
    // The value is compared with 1 exactly; 2 and -1 do not switch vibration on although they are
    // not zero.
    for (int value : {0, 2, -1}) {
        Prefs::SetInt("setupVibrate", value);
        sounds->vibrate(40);
    }
    // Covers the four calls so far, so the single call counted at the end comes from the
    // preference being 1.
    EXPECT_TRUE(sdk->callsOf("vibrator").empty());
    Prefs::SetInt("setupVibrate", 1);
    sounds->vibrate(40);
    EXPECT_EQ(sdk->callsOf("vibrator").size(), 1u);
}

TEST_F(SoundManagerTest, SceneSoundsAndTheBackgroundMusic) {
    GameObject* scenery = GameObject::Create("scenery");
    auto* wind = scenery->AddComponent<AudioSource>();
    GameObject* hidden = GameObject::Create("hidden", scenery);
    auto* birds = hidden->AddComponent<AudioSource>();
    hidden->SetActive(false);
    // The search covers the object itself and its children, including the inactive one, so a part
    // of the scene that is shown later is already routed.
    mixers->checkSceneSound(scenery);
    EXPECT_EQ(wind->outputAudioMixerGroup(), mixers->backgroundSoundEffects);
    EXPECT_EQ(birds->outputAudioMixerGroup(), mixers->backgroundSoundEffects) << "inactive ones too";
    EXPECT_EQ(mixers->backgroundSoundEffects->path(), "soundMixer/Master/Sounds/Ambient");

    GameObject* musicObject = GameObject::Create("music");
    auto* music = musicObject->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->clip = test::SineClip(440, 5.0);
    // The object starts inactive and its source does not play on awake, so both the activation and
    // the sound have to come from PlayBackMusic.
    musicObject->SetActive(false);
    mixers->backMusic = music;
    mixers->PlayBackMusic();
    EXPECT_TRUE(musicObject->activeSelf());
    EXPECT_TRUE(music->isPlaying());
    // Stopping also deactivates the object, which puts it back to the state it had before
    // PlayBackMusic.
    mixers->StopBackMusic();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(musicObject->activeSelf());

    // Without a source the call logs a warning and returns, so a scene may go without music.
    mixers->backMusic = nullptr;
    mixers->PlayBackMusic();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "there is no background music source"));
}

TEST_F(SoundManagerTest, TheSceneNamesItsOwnMixersAndMusic) {
    // Makes the component name known to templates; the two parsed below could not create it
    // otherwise.
    AudioMixerManager::Register();
    // Fields arrive in no particular order: the groups name a mixer that "mixers" defines.
    GameObject* made = Template::Instantiate(Template::ParseText(R"({
        "name": "Audio",
        "children": [{"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}]}],
        "components": [{"type": "AudioMixerManager",
            "soundEffect": "fx/Master/Clicks", "backgroundMusic": "fx/Master", "backgroundSoundEffects": "fx/Master",
            "mainMixer": "fx", "musicMixer": "fx", "soundMixer": "fx",
            "mixers": [{"name": "fx", "groups": {"name": "Master", "children": [{"name": "Clicks"}]},
                        "exposed": {"mainVol": "Master", "musicMasterVol": "Master", "soundMasterVol": "Master/Clicks"}}],
            "backMusic": {"ref": "Music"}}]})",
                                                                 "audio scene"));
    auto* custom = made->GetComponent<AudioMixerManager>();
    // The fields are filled in by the time Instantiate returns, before a frame has run; only
    // registering as inst waits for the start.
    ASSERT_TRUE(custom->mainMixer);
    EXPECT_EQ(custom->mainMixer->name(), "fx");
    ASSERT_TRUE(custom->soundEffect);
    EXPECT_EQ(custom->soundEffect->path(), "fx/Master/Clicks");
    // The reference names a child object, and the field receives the AudioSource found on it.
    EXPECT_EQ(custom->backMusic.get(), made->Find("Music")->GetComponent<AudioSource>());
    step();
    EXPECT_EQ(AudioMixerManager::inst, custom) << "registered when it starts";
    // The three roles share the one mixer fx here, and the parameter names keep them apart:
    // soundMasterVol acts on Master/Clicks, the other two on Master.
    custom->closeSoundVol();
    EXPECT_EQ(parameter(custom->soundMixer, "soundMasterVol"), -80.f);

    GameObject* wrong = Template::Instantiate(Template::ParseText(
        R"({"name": "Wrong", "components": [{"type": "AudioMixerManager", "mixers": [], "mainMixer": "nowhere"}]})",
        "w"));
    // A name that matches no mixer is logged as an error, and the object is still created with its
    // component.
    EXPECT_TRUE(log.contains(LogLevel::Error, "AudioMixerManager: no mixer named nowhere"));
    wrong->GetComponent<AudioMixerManager>()->openVol(); // no mixer to write to: nothing breaks
}

} // namespace
} // namespace tw
