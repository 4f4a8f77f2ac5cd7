// The in-game display: star flights timed on the manual clock, the slots they light, the tip's three seconds.
#include "ScreenFixture.h"

#include "gameplay/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"

#include <cmath>

namespace tw {
namespace {

class UIGameTest : public test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        startPlaying();
    }
    bool lit(int slot) const { return UIGame::inst->starsList[slot]->starImg->gameObject().activeSelf(); }
    int flying() const {
        int n = 0;
        GameObject& game = UIGame::inst->gameObject();
        for (int i = 0; i < game.childCount(); ++i) n += game.child(i)->name() == "StarFlying(Clone)";
        return n;
    }
    UIStarFlying* flight() const {
        return UIGame::inst->gameObject().Find("StarFlying(Clone)")->GetComponent<UIStarFlying>();
    }
    // Milliseconds of 1 ms frames until the slot lights, at most `limit`.
    int msUntilLit(int slot, int limit = 2000) {
        for (int ms = 0; ms < limit; ++ms) {
            if (lit(slot)) return ms;
            step(1);
        }
        return -1;
    }
    glm::vec2 localOfScreen(glm::vec2 s) const { return UIGame::inst->ScreenToLocal(s); }
};

TEST_F(UIGameTest, AStarRestsAMomentThenAcceleratesToItsSlot) {
    struct Case {
        float flySpd;
        double expectedMs;
    };
    for (const Case c : {Case{3.f, 100 + 1000 * std::sqrt(1.0 / 3)}, Case{12.f, 100 + 1000 * std::sqrt(1.0 / 12)}}) {
        SCOPED_TRACE("flySpd " + std::to_string(c.flySpd));
        UIGame::inst->Show();
        UIGame::inst->starFlying->flySpd = c.flySpd;
        UIGame::inst->GetStar(1, {3, 0, 3});
        ASSERT_EQ(flying(), 1);
        EXPECT_TRUE(UIGame::inst->starsList[0]->needshow);
        const int ms = msUntilLit(0);
        EXPECT_NEAR(ms, c.expectedMs, 3.0);
        EXPECT_EQ(UIGame::inst->starsList[0]->ani->GetInteger("starScale"), 1);
        step(1);
        EXPECT_EQ(flying(), 0) << "the copy goes when it has arrived";
    }
}

TEST_F(UIGameTest, TheFlightStartsWhereTheStarIsSeenAndEndsOnTheSlot) {
    const glm::vec3 world{3, 0, 3};
    UIGame::inst->GetStar(1, world);
    UIStarFlying* f = flight();
    // Seen from above with +z at the top and +x on the right: the top right of the display.
    const glm::vec2 expectedAt = localOfScreen(glm::vec2(mainCamera->WorldToScreenPoint(world)));
    EXPECT_NEAR(f->at.x, expectedAt.x, 0.01f);
    EXPECT_NEAR(f->at.y, expectedAt.y, 0.01f);
    EXPECT_GT(f->at.x, 0.f);
    EXPECT_GT(f->at.y, 0.f);
    const glm::vec2 slot = localOfScreen(UIGame::inst->starsList[0]->starImgBack->rectTransform()->ScreenPosition());
    EXPECT_NEAR(f->to.x, slot.x, 0.01f);
    EXPECT_NEAR(f->to.y, slot.y, 0.01f);

    // At rest first, then a quarter of the way at the time the progress reaches a quarter.
    auto* rect = f->starImg->rectTransform();
    run(90, 1);
    EXPECT_NEAR(rect->anchoredPosition.x, f->at.x, 0.01f);
    const double quarter = 1000 * std::sqrt(0.25 / 3);
    run(10 + quarter, 1);
    const glm::vec2 expected = f->at + (f->to - f->at) * 0.25f;
    EXPECT_NEAR(rect->anchoredPosition.x, expected.x, 0.02f * std::fabs(f->to.x - f->at.x) + 1);
    EXPECT_NEAR(rect->anchoredPosition.y, expected.y, 0.02f * std::fabs(f->to.y - f->at.y) + 1);
}

TEST_F(UIGameTest, AStarOutsideTheViewStartsOffScreenWithoutClamping) {
    UIGame::inst->GetStar(1, {40, 0, 40});
    const glm::vec2 half = UIGame::inst->rectTrans->rect().size() * 0.5f;
    EXPECT_GT(flight()->at.x, half.x);
    EXPECT_GT(flight()->at.y, half.y);
}

TEST_F(UIGameTest, StarsFillTheSlotsInCollectionOrderAndFlyTogether) {
    // The level's third star first, then its first: slot order follows the collection.
    UIGame::inst->GetStar(1, {0, 0, 2});
    step(100);
    UIGame::inst->GetStar(2, {3, 0, 3});
    EXPECT_EQ(flying(), 2);
    EXPECT_FALSE(lit(0));
    const int first = msUntilLit(0);
    EXPECT_FALSE(lit(1));
    const int second = msUntilLit(1);
    EXPECT_GT(first, 0);
    EXPECT_NEAR(second, 100, 5) << "each flight takes its own time, started when its star was collected";
    EXPECT_FALSE(lit(2));
}

TEST_F(UIGameTest, ASlotEmptiedDuringTheFlightStaysEmpty) {
    UIGame::inst->GetStar(1, {3, 0, 3});
    run(300, 1);
    // The next level begins while the star is on its way.
    UIGame::inst->Hide();
    UIGame::inst->Show();
    EXPECT_EQ(msUntilLit(0, 1000), -1);
    EXPECT_EQ(flying(), 0);
}

TEST_F(UIGameTest, AFlightUnderWayGoesOnWhileTheDisplayIsHidden) {
    UIGame::inst->GetStar(1, {3, 0, 3});
    run(200, 1);
    UIGame::inst->Hide();
    run(600, 1);
    EXPECT_TRUE(lit(0));
    EXPECT_EQ(flying(), 0);
}

TEST_F(UIGameTest, TheGameCanEndWithStarsInFlight) {
    UIGame::inst->GetStar(1, {3, 0, 3});
    run(50, 1);
    UIGame::inst->GetStar(2, {-3, 0, 0});
    run(300, 1);
    EXPECT_EQ(flying(), 2);
    // The fixture's tear-down ends the engine here, with both flights waiting.
}

TEST_F(UIGameTest, StarNumbersWithoutASlotAreIgnored) {
    for (int no : {0, 4, -1}) UIGame::inst->GetStar(no, {0, 0, 0});
    EXPECT_EQ(flying(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no star slot for star 4"));
}

TEST_F(UIGameTest, TheTipShowsForThreeSecondsFromEachShowWithoutWaitingForALaterOne) {
    GameObject& tip = UIGame::inst->tipRect->gameObject();
    EXPECT_TRUE(tip.activeSelf());
    run(2000);
    // Shown again within the three seconds: the first wait still ends on time.
    UIGame::inst->Show();
    EXPECT_TRUE(tip.activeSelf());
    run(1050);
    EXPECT_FALSE(tip.activeSelf());
    // Once every earlier wait is over, a Show keeps the tip for its full three seconds.
    run(3000);
    UIGame::inst->Show();
    run(2950);
    EXPECT_TRUE(tip.activeSelf());
    run(100);
    EXPECT_FALSE(tip.activeSelf());
    // Hide takes the tip with it.
    UIGame::inst->Show();
    UIGame::inst->Hide();
    EXPECT_FALSE(tip.activeSelf());
}

// The display's controls on a portrait phone lie above and below the maze; on a landscape screen the caption,
// the star slots and the tip move to the left side, and back when the screen turns portrait again.
TEST_F(UIGameTest, TheControlsMoveToTheLeftSideOnALandscapeScreenAndBack) {
    auto boxes = [](int width, int height) {
        Screen::SetSize(width, height);
        UIScreen::Set(width, height);
        return UIGame::inst->ControlBoxes();
    };
    // caption, slots, gear, tip, map button: the template's order.
    const std::vector<ScreenBox> portrait = boxes(1080, 1920);
    ASSERT_EQ(portrait.size(), 5u);
    for (int i : {0, 1}) EXPECT_NEAR((portrait[i].min.x + portrait[i].max.x) * 0.5f, 540.f, 1.f) << i;
    EXPECT_GT(portrait[1].min.y, 1500.f) << "the slots are near the top";
    EXPECT_LT(portrait[3].max.y, 400.f) << "the tip is near the bottom";

    const std::vector<ScreenBox> landscape = boxes(1920, 1080);
    ASSERT_EQ(landscape.size(), 5u);
    const ScreenBox map = landscape[4];
    for (int i : {0, 1, 3}) EXPECT_LT(landscape[i].max.x, 1920.f / 3) << i << " stays at the left side";
    EXPECT_LT(landscape[0].max.y, map.min.y) << "the caption sits under the map button";
    EXPECT_LT(landscape[1].max.y, landscape[0].min.y) << "the slots under the caption";
    EXPECT_LT(landscape[3].max.y, landscape[1].min.y) << "the tip below them";

    const std::vector<ScreenBox> again = boxes(1080, 1920);
    for (size_t i = 0; i < portrait.size(); ++i) {
        EXPECT_EQ(again[i].min, portrait[i].min) << i;
        EXPECT_EQ(again[i].max, portrait[i].max) << i;
    }
}

} // namespace
} // namespace tw
