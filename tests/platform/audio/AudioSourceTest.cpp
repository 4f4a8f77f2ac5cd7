/*
 * Exercises playback state with no audio device, where a source's position is advanced by engine
 * frames instead of by a mixer. Tests build a source on a fresh object, start it, step the engine
 * in 10 ms frames and watch when isPlaying turns false. The template test adds the route by which
 * sources get their clip and mixer group by name, which needs the component types, mixer and clip
 * registered beforehand.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/tasks/Time.h"

namespace tw {
namespace {

// Headless: no device, positions follow the engine clock.
class AudioSourceTest : public test::AudioFixture {
protected:
    AudioSourceTest() : AudioFixture(AudioOutput::None) {}
    AudioSource& makeSource(double seconds, float pitch = 1.f) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = test::SineClip(440, seconds);
        s->setPitch(pitch);
        return *s;
    }
    // Frames (at 100 a second) until the source stops, at most `limit`.
    int framesUntilStopped(AudioSource& s, int limit = 1000) {
        // The count starts at 1 because the source is checked after the frame has run. -1 means it
        // was still playing at the limit.
        for (int i = 1; i <= limit; ++i) {
            step(10);
            if (!s.isPlaying()) return i;
        }
        return -1;
    }
};

TEST_F(AudioSourceTest, AClipsEndTurnsIsPlayingFalseOnTheEngineClock) {
    ASSERT_EQ(audio->output(), AudioOutput::None);
    struct Case {
        float pitch;
        int frames; // at 10 ms each
    };
    // Frames are the clip's length divided by pitch, rounded up to a whole frame: 0.5 s at pitch
    // 1.5 lasts 0.333 s, so the stop is seen in frame 34.
    for (const Case& c : {Case{1.f, 50}, Case{1.5f, 34}, Case{2.f, 25}, Case{0.5f, 100}}) {
        AudioSource& s = makeSource(0.5, c.pitch);
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(framesUntilStopped(s), c.frames) << "pitch " << c.pitch;
        // A source that reached its end is rewound, not left at the clip's length.
        EXPECT_EQ(s.time(), 0.0);
    }
}

TEST_F(AudioSourceTest, LoopingPausingAndTheTimeScale) {
    AudioSource& s = makeSource(0.5);
    s.setLoop(true);
    s.Play();
    Time::setTimeScale(0.f); // a paused game still plays its sounds
    // 1.2 s of a 0.5 s loop is two full passes plus 0.2 s.
    run(1200, 10);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2, 1e-6);

    s.Pause();
    // A paused source reports that it is not playing, though it keeps its position for UnPause.
    EXPECT_FALSE(s.isPlaying());
    run(1000, 10);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2, 1e-6) << "the clock stood still while paused";

    s.setLoop(false);
    // Turning the loop off lets the current pass finish: from 0.2 s there are 0.3 s left, or 30
    // frames.
    EXPECT_EQ(framesUntilStopped(s), 30);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeOutputGroupAndDisablingFromATemplate) {
    // The template names its component type, clip and mixer group as text, so all of them are
    // registered before it is instantiated.
    RegisterAudioComponents();
    auto mixer = AudioMixer::Create("soundMixer");
    auto effects = mixer->AddGroup("Effects");
    AudioMixer::Register(mixer);
    AudioClipLibrary::Add("button", test::SineClip(880, 0.3));
    // Child a relies on playing by default, b turns that off, and c asks for a clip nobody added.
    auto tpl = Template::ParseText(R"({"name": "sounds", "children": [
        {"name": "a", "components": [{"type": "AudioSource", "clip": "button", "output": "soundMixer/Master/Effects",
                                      "volume": 0.5, "pitch": 1.5}]},
        {"name": "b", "components": [{"type": "AudioSource", "clip": "button", "playOnAwake": false}]},
        {"name": "c", "components": [{"type": "AudioSource", "clip": "missing"}]}]})",
                                   "sounds.tpl");
    GameObject* root = Template::Instantiate(tpl);
    ASSERT_TRUE(root);
    auto* a = root->Find("a")->GetComponent<AudioSource>();
    auto* b = root->Find("b")->GetComponent<AudioSource>();
    auto* c = root->Find("c")->GetComponent<AudioSource>();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FALSE(c->isPlaying());
    // A missing clip is logged under the template's name, and the rest of the template is still
    // built.
    EXPECT_TRUE(log.contains(LogLevel::Error, "sounds.tpl: no audio clip named missing"));
    EXPECT_EQ(a->outputAudioMixerGroup(), effects);
    EXPECT_FLOAT_EQ(a->pitch(), 1.5f);

    mixer->master()->setVolumeDecibels(-6.0206f);
    // The source's own volume of 0.5 times the mixer's 0.5 (-6.02 dB) gives 0.25.
    EXPECT_NEAR(a->effectiveGain(), 0.25f, 1e-4f);
    a->setMute(true);
    EXPECT_EQ(a->effectiveGain(), 0.f);

    // No frame has run since the template was instantiated, so the clip cannot have ended by
    // itself.
    root->Find("a")->SetActive(false);
    EXPECT_FALSE(a->isPlaying()) << "a disabled source stops";
    root->Find("a")->SetActive(true);
    EXPECT_TRUE(a->isPlaying()) << "and plays again on awake";
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothing) {
    auto* s = GameObject::Create("empty")->AddComponent<AudioSource>();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // The second check, after a frame, rules out a start that was merely put off.
    step();
    EXPECT_FALSE(s->isPlaying());
}

} // namespace
} // namespace tw
