#include "diagnostics/FPS.h"
#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"
#include "platform/ui/GUI.h"
#include "support/EngineFixture.h"

#include <vector>

namespace {

class FPSTest : public tw::test::EngineFixture {
protected:
    FPS* fps = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        engine->addModule(&tw::ImGuiLayer::Main());
        fps = tw::GameObject::Create("Diagnostics")->AddComponent<FPS>();
    }
    void TearDown() override {
        engine->removeModule(&tw::ImGuiLayer::Main());
        EngineFixture::TearDown();
    }
    const std::vector<tw::GUILabel>& labels() { return tw::GUI::LabelsThisFrame(); }
};

TEST_F(FPSTest, ARateOf59Point6ShowsAs60InTheTopLeftLabel) {
    EXPECT_EQ(FPS::inst, fps);
    step(1000.0 / 59.6);
    EXPECT_NEAR(fps->fpsNum, 59.6f, 1e-3f);
    EXPECT_EQ(fps->fpsText(), " FPS:60 ,Q:2 , npc:0 , bullet:0 ");
    ASSERT_EQ(labels().size(), 1u);
    const tw::GUILabel& l = labels()[0];
    EXPECT_EQ(l.text, " FPS:60 ,Q:2 , npc:0 , bullet:0 ");
    EXPECT_EQ(l.rect, (tw::Rect{20, 5, 680, 50}));
    EXPECT_EQ(l.style.fontSize, 36);
    EXPECT_EQ(l.style.normal.textColor, tw::Color::Red());
    EXPECT_FALSE(l.style.normal.background);

    fps->npcNum = 3;
    fps->bulletNum = 12;
    tw::QualitySettings::SetQualityLevel(0);
    step(1000.0 / 59.6);
    EXPECT_EQ(fps->fpsText(), " FPS:60 ,Q:0 , npc:3 , bullet:12 ");
    tw::QualitySettings::SetQualityLevel(2);
}

TEST_F(FPSTest, TheFigureIsTheMeanOfTheLastHalfSecondRefreshedEveryHalfSecond) {
    // Frames that slowly get longer, so that every period has its own mean.
    std::vector<double> changedAt;
    float last = -1;
    double t = 0;
    for (int i = 0; i < 150; ++i) {
        double ms = 10 + 0.05 * i;
        step(ms);
        t += ms / 1000.0;
        if (fps->fpsNum != last) {
            changedAt.push_back(t);
            last = fps->fpsNum;
        }
    }
    // The first frame closes a period at once; afterwards a period lasts half a second, ended by the frame
    // that reaches it.
    ASSERT_EQ(changedAt.size(), 5u);
    EXPECT_NEAR(changedAt[0], 0.01, 1e-9);
    for (size_t i = 1; i < changedAt.size(); ++i) {
        EXPECT_GE(changedAt[i] - changedAt[i - 1], 0.5 - 1e-6);
        EXPECT_LE(changedAt[i] - changedAt[i - 1], 0.5 + 0.0175 + 1e-6);
    }
    // Frames of 10 and 30 ms in turn: the per-frame rates 100 and 33.3 average about 66.7.
    for (int i = 0; i < 60; ++i) step(i % 2 ? 30 : 10);
    EXPECT_NEAR(fps->fpsNum, (100.f + 100.f / 3.f) / 2.f, 2.f);
}

TEST_F(FPSTest, SwitchedOffItDrawsNothingButKeepsMeasuringSoSwitchingOnShowsACurrentFigureAtOnce) {
    fps->showFps = false;
    run(1000, 1000.0 / 60);
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(fps->fpsText(), "");
    run(1000, 1000.0 / 30);
    EXPECT_NEAR(fps->fpsNum, 30.f, 0.01f);
    EXPECT_EQ(fps->fpsText(), "");
    fps->showFps = true;
    step(1000.0 / 30);
    EXPECT_EQ(fps->fpsText(), " FPS:30 ,Q:2 , npc:0 , bullet:0 ");
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0].text, fps->fpsText());
    // Off again: the text keeps its last value.
    fps->showFps = false;
    run(1000, 1000.0 / 60);
    EXPECT_EQ(fps->fpsText(), " FPS:30 ,Q:2 , npc:0 , bullet:0 ");
    EXPECT_NEAR(fps->fpsNum, 60.f, 0.01f);
}

TEST_F(FPSTest, TheRateIsRealTimeWhateverTheTimeScaleEvenAtZero) {
    tw::Time::setTimeScale(2.f);
    run(1000, 1000.0 / 50);
    EXPECT_NEAR(fps->fpsNum, 50.f, 0.01f);
    tw::Time::setTimeScale(0.f);
    run(1000, 1000.0 / 20);
    EXPECT_NEAR(fps->fpsNum, 20.f, 0.01f);
    EXPECT_EQ(fps->fpsText(), " FPS:20 ,Q:2 , npc:0 , bullet:0 ");
}

TEST_F(FPSTest, OnlyTheFirstOverlayBecomesInstAndADestroyedOneLetsGo) {
    FPS* second = tw::GameObject::Create("More")->AddComponent<FPS>();
    EXPECT_EQ(FPS::inst, fps);
    tw::DestroyImmediate(&fps->gameObject());
    EXPECT_EQ(FPS::inst, nullptr);
    (void)second;
}

} // namespace
