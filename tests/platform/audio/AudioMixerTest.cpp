/*
 * Checks the mixer's arithmetic, routing and loading without any audio device. Parameters are
 * written in decibels, each lands on one group, and a group's effective gain is the product of the
 * gains from that group up through its mixer's master and on into the mixer it is routed to.
 * Lookup by path and the output of a JSON definition depend on a global registry, so tests that
 * fill it register mixers before the lookup and clear it at the end.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw {
namespace {

// Maps a 0 to 1 slider linearly onto -80 to 0 dB: 1 gives 0, 0.75 gives -20, 0.5 gives -40 and 0
// gives -80. Values outside the range are clamped first.
float dB(float v) { return -80.f + 80.f * std::clamp(v, 0.f, 1.f); }

TEST(AudioMixerLevels, DecibelsTurnIntoLinearGainWithSilenceAtTheBottom) {
    struct Case {
        float db, linear;
    };
    // -80 dB is treated as true silence. The plain formula would give 0.0001 there, which the 1e-5
    // tolerance rejects.
    const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {20, 10}, {-80, 0}, {-120, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(DecibelsToLinear(c.db), c.linear, 1e-5f) << c.db;
        // Silence has no way back: -120 dB and -80 dB both become 0, so only audible levels are
        // converted in both directions.
        if (c.linear > 0) {
            EXPECT_NEAR(LinearToDecibels(c.linear), c.db, 1e-3f);
        }
    }
    // The logarithm of 0 is minus infinity, so the floor is returned in its place.
    EXPECT_EQ(LinearToDecibels(0.f), -80.f);
}

// The game's three mixers: sound and music feed the main mixer's master.
class GameMixers : public ::testing::Test {
protected:
    // `main` is built first because the other two are routed into its master. The finished chain
    // for a sound is Effects, the sound master, then the main master. None of the mixers is
    // registered here.
    void SetUp() override {
        main = AudioMixer::Create("mainMixer");
        main->ExposeParameter("mainVol", main->master());
        sound = AudioMixer::Create("soundMixer");
        effects = sound->AddGroup("Effects");
        sound->ExposeParameter("soundMasterVol", sound->master());
        // This parameter sits on the Effects group alone, while soundMasterVol scales everything
        // in the mixer.
        sound->ExposeParameter("soundVol", effects);
        ASSERT_TRUE(sound->SetOutput(main->master()));
        music = AudioMixer::Create("musicMixer");
        music->ExposeParameter("musicMasterVol", music->master());
        ASSERT_TRUE(music->SetOutput(main->master()));
    }
    std::shared_ptr<AudioMixer> main, sound, music;
    std::shared_ptr<AudioMixerGroup> effects;
};

TEST_F(GameMixers, AVolumeWrittenAsDecibelsLandsAsTheGainOfTheWholeChain) {
    for (float mainV : {1.f, 0.75f, 0.f}) {
        for (float soundV : {1.f, 0.5f, 0.25f, 0.f}) {
            ASSERT_TRUE(main->SetFloat("mainVol", dB(mainV)));
            ASSERT_TRUE(sound->SetFloat("soundMasterVol", dB(soundV)));
            float got = 0;
            // Reading a parameter gives back the decibels that were written, not the linear gain.
            ASSERT_TRUE(sound->GetFloat("soundMasterVol", got));
            EXPECT_FLOAT_EQ(got, dB(soundV));
            // With 0.75 and 0.5 the levels are -20 and -40 dB, so the gain is 0.1 * 0.01 = 0.001.
            // If either value is 0 the whole chain is silent.
            float expected = DecibelsToLinear(dB(mainV)) * DecibelsToLinear(dB(soundV));
            EXPECT_NEAR(effects->effectiveGain(), expected, 1e-6f) << mainV << " " << soundV;
        }
    }
    // Closing the music mixer leaves the sounds alone.
    main->SetFloat("mainVol", 0);
    // The plain 0 is in decibels and means full gain, whereas dB(0) below is -80 and means
    // silence.
    sound->SetFloat("soundMasterVol", 0);
    music->SetFloat("musicMasterVol", dB(0));
    EXPECT_FLOAT_EQ(effects->effectiveGain(), 1.f);
    EXPECT_FLOAT_EQ(music->master()->effectiveGain(), 0.f);
}

TEST_F(GameMixers, ALinearValueWrittenAsIsIsTakenAsDecibelsAndClamped) {
    // The game writes 1 (linear) into "soundVol": that is +1 dB on its group.
    sound->SetFloat("soundVol", 1.f);
    // All other groups in the chain stay at 0 dB, so the result is this group's gain alone, about
    // 1.122.
    EXPECT_NEAR(effects->effectiveGain(), std::pow(10.f, 1.f / 20.f), 1e-5f);
    // The value is clamped when stored, so reading it back gives the limit and not 500.
    sound->SetFloat("soundVol", 500.f);
    float got = 0;
    sound->GetFloat("soundVol", got);
    EXPECT_EQ(got, kMaxDecibels);
}

TEST_F(GameMixers, UnknownParametersAndLoopsAreRefused) {
    LogCapture log;
    EXPECT_FALSE(sound->SetFloat("nope", 0));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Audio mixer soundMixer has no exposed parameter nope"));
    float v = 0;
    EXPECT_FALSE(sound->GetFloat("nope", v));
    // Effects already feeds main through the sound master, so sending main into Effects would
    // close a circle.
    EXPECT_FALSE(main->SetOutput(effects));
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "Audio mixer mainMixer: routing into soundMixer/Master/Effects would make a loop"));
}

TEST_F(GameMixers, GroupsAreFoundByPathAcrossTheRegistry) {
    AudioMixer::Register(main);
    // The music mixer is deliberately left out, so that its lookup below fails although the mixer
    // exists.
    AudioMixer::Register(sound);
    EXPECT_EQ(AudioMixer::FindGroupByPath("soundMixer/Master/Effects"), effects);
    // The Master step may be left out of a path, and a mixer's name alone stands for its master.
    EXPECT_EQ(AudioMixer::FindGroupByPath("soundMixer/Effects"), effects);
    EXPECT_EQ(AudioMixer::FindGroupByPath("soundMixer"), sound->master());
    EXPECT_EQ(AudioMixer::FindGroupByPath("musicMixer/Master"), nullptr) << "not registered";
    EXPECT_EQ(AudioMixer::FindGroupByPath("soundMixer/Nothing"), nullptr);
    EXPECT_EQ(effects->path(), "soundMixer/Master/Effects");
    // The registry is global and this fixture has no TearDown, so entries left here would reach
    // later tests.
    AudioMixer::ClearRegistry();
}

TEST(AudioMixerDefinition, BuildsGroupsParametersAndRouting) {
    // FromJson resolves "output" against the registered mixers, so the main mixer has to be there
    // before parsing.
    AudioMixer::Register(AudioMixer::Create("mainMixer"));
    std::string error;
    auto m = AudioMixer::FromJson(ParseJson(R"({"name": "soundMixer", "output": "mainMixer/Master",
        "groups": {"name": "Master", "volume": -6, "children": [{"name": "Effects", "children": [{"name": "UI"}]}]},
        "exposed": {"soundMasterVol": "Master", "uiVol": "Master/Effects/UI"}})"),
                                  &error);
    ASSERT_TRUE(m) << error;
    // A bare name is enough to find a group at any depth, here two levels below Master.
    auto ui = m->FindGroup("UI");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->path(), "soundMixer/Master/Effects/UI");
    // Only Master has a volume in the JSON. Effects and UI default to 0 dB, so UI hears just the
    // -6 dB.
    EXPECT_NEAR(ui->effectiveGain(), DecibelsToLinear(-6.f), 1e-6f);
    ASSERT_TRUE(m->SetFloat("uiVol", -20.f));
    // Multiplying gains adds decibels: -6 and -20 make -26 dB, a gain of about 0.05.
    EXPECT_NEAR(ui->effectiveGain(), DecibelsToLinear(-26.f), 1e-6f);
    AudioMixer::Find("mainMixer")->master()->setVolumeDecibels(-80.f);
    EXPECT_EQ(ui->effectiveGain(), 0.f) << "routed through the main mixer";

    struct Bad {
        const char* json;
        const char* error;
    };
    // Each definition has a single mistake. Once the name is known the message starts with it, and
    // the last case fails because only mainMixer is registered.
    const Bad cases[] = {
        {R"({"groups": {}})", "a mixer needs a name"},
        {R"({"name": "m", "groups": {"name": "Top"}})", "mixer m: the top group must be \"Master\""},
        {R"({"name": "m", "groups": {"name": "Master", "volume": "loud"}})",
         "mixer m: volume of Master is not a number"},
        {R"({"name": "m", "exposed": {"v": "Nowhere"}})", "mixer m: parameter v names no group of the mixer"},
        {R"({"name": "m", "output": "unknownMixer/Master"})", "mixer m: output names no group of a known mixer"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(AudioMixer::FromJson(ParseJson(c.json), &error)) << c.json;
        EXPECT_EQ(error, c.error);
    }
    AudioMixer::ClearRegistry();
}

} // namespace
} // namespace tw
