// The finish screen: the star row at 300 ms a position, its title and buttons, and the events it reports.
#include "ScreenFixture.h"

#include "gameplay/GameManager.h"
#include "gameplay/Mine.h"
#include "platform/core/GameObject.h"
#include "resources/Language.h"
#include "ui/UIFinish.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"

namespace tw {
namespace {

using Args = std::vector<std::string>;

// Ends levels with a chosen star count and checks what the finish screen shows and reports. Each
// test begins with a level under way; the outcome is written into the game manager, and the screen
// then opens through Finish or is shown directly. Frames are stepped 1 ms at a time so that the
// star row can be read just before and just after a star is due. Reported events are read back as
// lists of JSON-encoded arguments.
class UIFinishTest : public test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        startPlaying();
    }
    // Reads each star's own active flag, so the row can be checked even while the screen around it
    // is hidden.
    std::vector<bool> row() const {
        std::vector<bool> out;
        for (auto& a : UIFinish::inst->imgStarList) out.push_back(a->gameObject().activeSelf());
        return out;
    }
    void winWith(int stars) {
        GameManager::inst->me->starNum = stars;
        GameManager::inst->Finish();
    }
};

TEST_F(UIFinishTest, TheRowLightsOneEarnedStarEvery300Milliseconds) {
    struct Case {
        int stars;
        // The row at 0, 300 and 600 ms after Show.
        std::vector<std::vector<bool>> at;
    };
    // The first star lights at once and each further one 300 ms later: two stars give one lit at 0
    // ms and two at 300 ms. Five stars fill the three positions and stop there.
    const std::vector<Case> cases = {
        {0, {{false, false, false}, {false, false, false}, {false, false, false}}},
        {2, {{true, false, false}, {true, true, false}, {true, true, false}}},
        {3, {{true, false, false}, {true, true, false}, {true, true, true}}},
        {5, {{true, false, false}, {true, true, false}, {true, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        GameManager::inst->me->starNum = c.stars;
        UIFinish::inst->Show();
        EXPECT_EQ(row(), c.at[0]);
        run(299, 1);
        EXPECT_EQ(row(), c.at[0]) << "not before 300 ms";
        // 299 + 2 ms makes 301, just past the second position's time; the 300 ms after that reach
        // 601, just past the third's.
        run(2, 1);
        EXPECT_EQ(row(), c.at[1]);
        run(300, 1);
        EXPECT_EQ(row(), c.at[2]);
        for (auto& a : UIFinish::inst->imgStarList) EXPECT_EQ(a->GetInteger("starScale"), 1);
        // A row goes on lighting after its screen is hidden, so each case runs well past its last
        // star before the next one begins.
        run(400, 1);
        UIFinish::inst->Hide();
    }
}

TEST_F(UIFinishTest, ARowCutShortByNextEndsOnTheHiddenScreenAndStartsDarkNextTime) {
    winWith(3);
    tap(ui("Finish/Panel/BtnNext"));
    EXPECT_FALSE(UIFinish::inst->shown());
    run(700, 1);
    // The third star is due at 600 ms, so 700 ms is enough to complete the row behind the hidden
    // screen.
    EXPECT_EQ(row(), (std::vector<bool>{true, true, true}));

    waitForMaze();
    tap(ui("Home/Safe/PlayPulse/BtnStart"));
    winWith(1);
    // The earlier reveal left all three lit, so the last two are dark only because showing the
    // screen resets the row.
    EXPECT_EQ(row(), (std::vector<bool>{true, false, false}));
}

TEST_F(UIFinishTest, TheTitleAndTheNextButtonFollowTheOutcome) {
    winWith(2);
    EXPECT_EQ(UIFinish::inst->txtTitle->text, Language::GetLang(1045));
    EXPECT_TRUE(UIFinish::inst->btnNext->gameObject().activeSelf());
    EXPECT_EQ(UIFinish::inst->txtNext->text, Language::GetLang(1042));
    EXPECT_EQ(UIFinish::inst->txtAgain->text, Language::GetLang(1043));

    GameManager::inst->dead = true;
    // Only the dead flag has changed and the star count is still 2, so the new title and the
    // missing button come from the flag alone.
    UIFinish::inst->Show();
    EXPECT_EQ(UIFinish::inst->txtTitle->text, Language::GetLang(1046));
    EXPECT_FALSE(UIFinish::inst->btnNext->gameObject().activeSelf());
}

TEST_F(UIFinishTest, ReportsTheFinishAndWhichButtonWasPressedWithItsLevel) {
    clearAnalytics();
    winWith(2);
    auto tasks = analytics("logTaskEventWithPage");
    ASSERT_GE(tasks.size(), 2u);
    // Other task events may come earlier, so only the last two are compared: the star count first,
    // then the completion.
    EXPECT_EQ(tasks[tasks.size() - 2],
              (Args{"\"levelpage\"", "\"content\"", "\"starnum\"", "true", R"("[{"levelid":"1"}]")"}));
    EXPECT_EQ(tasks.back(),
              (Args{"\"completepage\"", "\"content\"", "\"complete\"", "true", R"("[{"levelid":"1"}]")"}));

    // Next: the event names the level now loaded, the one just unlocked.
    tap(ui("Finish/Panel/BtnNext"));
    EXPECT_EQ(analytics("logClickEventWithPage").back(),
              (Args{"\"completepage\"", "\"content\"", "\"nextclick\"", R"("[{"levelid":"2"}]")"}));

    waitForMaze();
    tap(ui("Home/Safe/PlayPulse/BtnStart"));
    winWith(0);
    tap(ui("Finish/Panel/BtnAgain"));
    EXPECT_EQ(analytics("logClickEventWithPage").back(),
              (Args{"\"completepage\"", "\"content\"", "\"againclick\"", R"("[{"levelid":"2"}]")"}));
    EXPECT_FALSE(UIFinish::inst->shown());
    EXPECT_FALSE(UIGame::inst->shown());
    EXPECT_TRUE(UIHome::inst->shown());
}

} // namespace
} // namespace tw
