// The framing check on the shipped level 3 ("Three Corners": stars in three corners, the goal at the right
// edge) on a 20:9 phone: a camera with the scene's fixed field of view cuts the maze at both sides, and the
// level controller's own framing shows all of it.
#include "gameplay/ViewCheck.h"
#include "gameplay/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/GameplayFixture.h"

namespace {

class ViewCheckTest : public tw::test::GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        tw::Screen::SetSize(1080, 2400);
        startGame();
        GameManager::inst->BackMain(false, 3);
        ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->me; }));
        step();
    }
    void TearDown() override {
        tw::Screen::SetSize(tw::Screen::kDefaultWidth, tw::Screen::kDefaultHeight);
        GameplayFixture::TearDown();
    }
};

TEST_F(ViewCheckTest, AFixedFieldOfViewCutsTheMazeAtBothSidesOfATallPhone) {
    GameManager& gm = *GameManager::inst;
    gm.myCamera->fieldOfView = 55.f;
    gm.myCamera->lensShift = {0, 0};
    ViewVerdict verdict = CheckView(gm);
    EXPECT_EQ(verdict.level, 3);
    ASSERT_FALSE(verdict.clear());
    const std::string said = verdict.Describe();
    EXPECT_NE(said.find("View check: level 3 at 1080x2400: "), std::string::npos) << said;
    EXPECT_NE(said.find("destination at ("), std::string::npos) << said;
    EXPECT_NE(said.find(") is off the screen"), std::string::npos) << said;
}

TEST_F(ViewCheckTest, TheLevelControllerFramesTheWholeMazeOnEveryFrame) {
    GameManager& gm = *GameManager::inst;
    gm.myCamera->fieldOfView = 55.f;
    step();
    EXPECT_EQ(CheckView(gm).Describe(), "View check: level 3 at 1080x2400: clear");
    // The window turns to landscape: the next frame frames the maze for the new shape.
    tw::Screen::SetSize(1920, 1080);
    step();
    EXPECT_EQ(CheckView(gm).Describe(), "View check: level 3 at 1920x1080: clear");
    // The framing holds while the level is played, the camera on its sphere about the maze.
    ASSERT_TRUE(gm.Begin());
    run(500);
    EXPECT_NEAR(glm::length(gm.myCamera->transform().position() - gm.mapRoot->transform().position()), gm.cameradis,
                1e-3f);
    EXPECT_TRUE(CheckView(gm).clear()) << CheckView(gm).Describe();
}

TEST_F(ViewCheckTest, NoMazeIsOneFault) {
    GameManager& gm = *GameManager::inst;
    gm.Clear();
    ViewVerdict verdict = CheckView(gm);
    ASSERT_EQ(verdict.faults.size(), 1u);
    EXPECT_EQ(verdict.faults[0], "no maze or no camera to look through");
}

} // namespace
