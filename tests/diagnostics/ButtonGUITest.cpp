#include "diagnostics/ButtonGUI.h"
#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"
#include "support/EngineFixture.h"

namespace {

class ButtonGUITest : public tw::test::EngineFixture {
protected:
    ButtonGUI* gui = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        gui = tw::GameObject::Create("Debug")->AddComponent<ButtonGUI>();
    }
};

TEST_F(ButtonGUITest, ThreeGameSecondsAfterStartTheDefaultStyleIsReadyAndTheButtonIsHidden) {
    run(2900);
    EXPECT_FALSE(gui->isInited());
    EXPECT_TRUE(gui->showButton);
    run(200);
    ASSERT_TRUE(gui->isInited());
    EXPECT_FALSE(gui->showButton);
    const tw::GUIStyle& s = gui->defaultStyle();
    EXPECT_EQ(s.fontSize, 30);
    EXPECT_EQ(s.alignment, tw::TextAnchor::MiddleCenter);
    EXPECT_EQ(s.normal.textColor, tw::Color::Black());
    ASSERT_TRUE(s.normal.background);
    EXPECT_EQ(s.normal.background->width(), 600);
    EXPECT_EQ(s.normal.background->height(), 1);
    uint32_t yellow = tw::Color::Yellow().rgba8();
    const auto& px = s.normal.background->pixels();
    for (size_t i = 0; i < px.size(); i += 4)
        ASSERT_EQ(px[i] | (px[i + 1] << 8) | (px[i + 2] << 16) | (static_cast<uint32_t>(px[i + 3]) << 24), yellow)
            << i / 4;
    EXPECT_TRUE(gui->btnStyles.empty());
    EXPECT_TRUE(gui->colors.empty());
}

TEST_F(ButtonGUITest, TheWaitIsInGameTime) {
    tw::Time::setTimeScale(0.5f);
    run(5900);
    EXPECT_FALSE(gui->isInited());
    run(200);
    EXPECT_TRUE(gui->isInited());
}

} // namespace
