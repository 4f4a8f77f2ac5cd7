// What OpenAL really mixes, read back from its loopback device.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace tw {
namespace {

// Runs sources against a software-rendered OpenAL device, so time passes on the device only when a
// test calls Render and on the engine only when it calls step. Tests advance both by hand and
// compare the samples that come out.
class AudioLoopbackTest : public test::AudioFixture {
protected:
    AudioLoopbackTest() : AudioFixture(AudioOutput::Loopback) {}
    void SetUp() override {
        AudioFixture::SetUp();
        // The base SetUp has to come first because it creates `audio`. Skipping from SetUp also
        // keeps the test body from running.
        if (audio->output() != AudioOutput::Loopback) GTEST_SKIP() << "OpenAL has no loopback device here";
    }
    AudioSource& makeSource(std::shared_ptr<AudioClip> clip, float pitch = 1.f) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->setPitch(pitch);
        return *s;
    }
    // Plays the source, mixing 10 ms blocks with one frame after each, until it stops. The left channel of
    // everything mixed, and the number of frames it played.
    std::vector<float> playToEnd(AudioSource& s, int& framesPlayed) {
        const int block = audio->frequency() / 100;
        std::vector<float> left;
        s.Play();
        framesPlayed = -1;
        // At 44100 Hz a block is 441 frames. 1000 blocks cap the wait at 10 s of audio, and a
        // source that never stops leaves framesPlayed at -1, which the callers' ASSERT_GT catches.
        for (int i = 0; i < 1000 && framesPlayed < 0; ++i) {
            std::vector<float> mix = audio->Render(block);
            for (size_t f = 0; f < mix.size(); f += 2) left.push_back(mix[f]);
            step(10);
            if (!s.isPlaying()) framesPlayed = (i + 1) * block;
        }
        return left;
    }
    // `to` may lie past the end, and an empty range gives 0. Indices count vector elements, so on
    // an interleaved mix two of them make one frame.
    static float peak(const std::vector<float>& v, size_t from, size_t to) {
        float p = 0;
        for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::abs(v[i]));
        return p;
    }
};

TEST_F(AudioLoopbackTest, PitchOnePointFivePlaysTheClipOnePointFiveTimesFasterAndHigher) {
    // The frame counts below are written for this rate.
    ASSERT_EQ(audio->frequency(), 44100);
    auto clip = test::SineClip(441, 1.0);
    int normalFrames = 0, fastFrames = 0;
    // The first source has played out before the second is made, so the two sounds never share a
    // mix.
    std::vector<float> normal = playToEnd(makeSource(clip, 1.f), normalFrames);
    std::vector<float> fast = playToEnd(makeSource(clip, 1.5f), fastFrames);
    ASSERT_GT(normalFrames, 0);
    ASSERT_GT(fastFrames, 0);
    // Stopping is seen at the end of the 10 ms block in which it happens.
    EXPECT_NEAR(normalFrames, 44100, 441);
    // 44100 / 1.5 is 29400 frames, or 66.7 blocks. The stop is therefore seen after 67 blocks, at
    // 29547, inside the one-block tolerance.
    EXPECT_NEAR(fastFrames, 44100 / 1.5, 441);

    // Half a second is shorter than even the fast run, so no silence after the clip's end enters
    // the measurement.
    auto firstPart = [](const std::vector<float>& v) { return std::vector<float>(v.begin(), v.begin() + 22050); };
    EXPECT_NEAR(test::MeasureFrequency(firstPart(normal), 1, 0, 44100), 441.0, 2.0);
    EXPECT_NEAR(test::MeasureFrequency(firstPart(fast), 1, 0, 44100), 661.5, 3.0);
    EXPECT_EQ(audio->voicesInUse(), 0) << "ended sources give their voice back";
}

TEST_F(AudioLoopbackTest, AMixerParameterChangesWhatIsHeardByTheChainsGain) {
    auto mixer = AudioMixer::Create("soundMixer");
    auto effects = mixer->AddGroup("Effects");
    mixer->ExposeParameter("soundMasterVol", mixer->master());
    AudioSource& s = makeSource(test::SineClip(441, 2.0, 44100, 0.8f));
    s.setOutputAudioMixerGroup(effects);
    s.setLoop(true);
    s.Play();
    // Each call moves the engine one frame, throws away 4410 frames and measures the next 4410.
    // The source loops so that repeated calls always find sound.
    auto level = [&] {
        step(10);            // the frame applies mixer changes to the device
        audio->Render(4410); // let the gain ramp settle
        std::vector<float> mix = audio->Render(4410);
        std::vector<float> left;
        for (size_t f = 0; f < mix.size(); f += 2) left.push_back(mix[f]);
        return peak(left, 0, left.size());
    };
    // Later levels are divided by this one, which cancels the clip's amplitude and any fixed gain
    // of the device.
    float full = level();
    ASSERT_GT(full, 0.2f);
    // The three values give -20, -40 and -80 dB, so the expected ratios are 0.1, 0.01 and 0.
    for (float v : {0.75f, 0.5f, 0.f}) {
        mixer->SetFloat("soundMasterVol", -80.f + 80.f * v);
        float expected = DecibelsToLinear(-80.f + 80.f * v);
        // The relative part of the tolerance shrinks to nothing at silence, so the small absolute
        // part is needed there.
        EXPECT_NEAR(level() / full, expected, expected * 0.02f + 1e-4f) << v;
    }
}

TEST_F(AudioLoopbackTest, StopAndDestroyReleaseTheVoiceAndSilenceTheOutput) {
    AudioSource& s = makeSource(test::SineClip(441, 1.0));
    s.Play();
    audio->Render(441);
    EXPECT_EQ(audio->voicesInUse(), 1);
    s.Stop();
    EXPECT_EQ(audio->voicesInUse(), 0);
    std::vector<float> after = audio->Render(4410);
    // `after` is still interleaved, so skipping 882 values skips 441 stereo frames, leaving room
    // for the tail of the stopped voice.
    EXPECT_LT(peak(after, 882, after.size()), 1e-4f);

    AudioSource& t = makeSource(test::SineClip(441, 1.0));
    t.Play();
    EXPECT_EQ(audio->voicesInUse(), 1);
    // `t` dangles from here on, so only the system's voice count can be checked.
    DestroyImmediate(&t.gameObject());
    EXPECT_EQ(audio->voicesInUse(), 0);
}

} // namespace
} // namespace tw
