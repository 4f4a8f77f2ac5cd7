// Who shows and hides which screen, driven through the real buttons of the UI root template.
#include "ScreenFixture.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "progress/UserManager.h"
#include "ui/UIEgg.h"
#include "ui/UIFinish.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"
#include "ui/UIMain.h"
#include "ui/UIMap.h"
#include "ui/UISetting.h"

#include <set>

namespace tw {
namespace {

using Screens = std::set<std::string>;

class ScreenFlowTest : public test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        buildUI();
        startGame();
    }
    Screens shownScreens() const {
        Screens out;
        for (const char* s : {"Home", "Game", "Finish", "Map", "Setting", "Egg"})
            if (shown(s)) out.insert(s);
        return out;
    }
    std::string homeCaption() const { return UIHome::inst->txtLevel->text; }
    void win(int stars) {
        GameManager::inst->me->starNum = stars;
        GameManager::inst->Finish();
        step();
    }
};

TEST_F(ScreenFlowTest, APlayThroughShowsEachScreenInTurn) {
    // A level is loaded: the home screen names it.
    EXPECT_EQ(shownScreens(), Screens{"Home"});
    EXPECT_EQ(homeCaption(), "Level 1");

    // Start: the display comes, the home screen goes.
    tap(ui("Home/Safe/BtnStart"));
    EXPECT_EQ(GameManager::inst->GameStat, 2);
    EXPECT_EQ(shownScreens(), Screens{"Game"});
    EXPECT_EQ(UIGame::inst->txtLevel->text, "Level 1");

    // A star: one flies on the display.
    UIGame::inst->GetStar(1, {3, 0, 3});
    EXPECT_TRUE(ui("Game")->Find("StarFlying(Clone)"));

    // The destination: the finish screen over the display.
    win(1);
    EXPECT_EQ(shownScreens(), (Screens{"Game", "Finish"}));

    // Next: the record's new level is loaded behind the home screen.
    tap(ui("Finish/Panel/BtnNext"));
    waitForMaze();
    EXPECT_EQ(shownScreens(), Screens{"Home"});
    EXPECT_EQ(homeCaption(), "Level 2");

    // Again replays the level just played.
    tap(ui("Home/Safe/BtnStart"));
    win(0);
    tap(ui("Finish/Panel/BtnAgain"));
    waitForMaze();
    EXPECT_EQ(shownScreens(), Screens{"Home"});
    EXPECT_EQ(homeCaption(), "Level 2");
}

TEST_F(ScreenFlowTest, AFallReloadsTheLevelWithoutTheFinishScreen) {
    tap(ui("Home/Safe/BtnStart"));
    GameManager::inst->me->transform().setPosition({0, -10.5f, 0});
    step();
    waitForMaze();
    EXPECT_EQ(shownScreens(), Screens{"Home"});
    EXPECT_EQ(homeCaption(), "Level 1");
    EXPECT_EQ(GameManager::inst->GameStat, 1);
}

TEST_F(ScreenFlowTest, TheMapOpensOverAnyScreenAndACellLoadsItsLevel) {
    UserManager::inst->userData().lv = 3;
    tap(ui("Home/Safe/BtnStart"));
    // The root's map button is not covered by the display.
    tap(ui("RootButtons/Safe/BtnMap"));
    EXPECT_EQ(shownScreens(), (Screens{"Game", "Map"}));
    EXPECT_EQ(GameManager::inst->GameStat, 2) << "opening the map does not end the level";

    // Choosing a level abandons the one being played.
    step();
    GameObject* cell = nullptr;
    for (auto* c : UIMap::inst->adapter->visibleCells())
        if (c->itemIndex == 1) cell = c->root;
    ASSERT_TRUE(cell);
    tap(cell->Find("Card"));
    waitForMaze();
    EXPECT_EQ(shownScreens(), Screens{"Home"});
    EXPECT_EQ(homeCaption(), "Level 2");
    for (const auto& args : analytics("logTaskEventWithPage"))
        EXPECT_NE(args[2], "\"complete\"") << "no finish event for the abandoned level";
}

TEST_F(ScreenFlowTest, EverySettingsButtonOpensSettingsOverWhatIsShown) {
    // The home screen's gear.
    tap(ui("Home/Safe/BtnSetting"));
    EXPECT_EQ(shownScreens(), (Screens{"Home", "Setting"}));
    tap(ui("Setting/Panel/BtnClose"));
    EXPECT_EQ(shownScreens(), Screens{"Home"});

    // The root's own button, under the screens' gears.
    UIMain::inst->btnSetting->Press();
    EXPECT_EQ(shownScreens(), (Screens{"Home", "Setting"}));
    UISetting::inst->OnClose();

    // The display's gear.
    tap(ui("Home/Safe/BtnStart"));
    tap(ui("Game/Safe/BtnSetting"));
    EXPECT_EQ(shownScreens(), (Screens{"Game", "Setting"}));
    EXPECT_EQ(GameManager::inst->GameStat, 2);
}

TEST_F(ScreenFlowTest, TheDebugPanelResetsProgressAndStaysOpen) {
    UserManager::inst->userData().lv = 4;
    UserManager::inst->userData().levelpass = {3, 2, 1, 0};
    GameManager::inst->BackMain(false, 0);
    waitForMaze();
    tap(ui("Home/Safe/BtnSetting"));
    UISetting::inst->btnEgg->gameObject().SetActive(true);
    tap(ui("Setting/Panel/BtnEgg"));
    EXPECT_EQ(shownScreens(), (Screens{"Home", "Setting", "Egg"}));

    tap(ui("Egg/Panel/BtnReset"));
    waitForMaze();
    EXPECT_EQ(UserManager::inst->userData().lv, 1);
    EXPECT_EQ(UserManager::inst->userData().levelpass, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(homeCaption(), "Level 1");
    EXPECT_EQ(shownScreens(), (Screens{"Home", "Setting", "Egg"}));

    tap(ui("Egg/Panel/BtnClose"));
    EXPECT_EQ(shownScreens(), (Screens{"Home", "Setting"}));
}

TEST_F(ScreenFlowTest, TheHomeScreenExplainsAMazeThatCouldNotLoad) {
    const std::string model = LevelCFG::XMLS[1].model;
    LevelCFG::XMLS[1].model = "test/none.maze";
    GameManager::inst->BackMain(true, 0);
    ASSERT_TRUE(runUntil([] { return !GameManager::inst->loadError().empty(); }));
    step();
    EXPECT_EQ(shownScreens(), Screens{"Home"});
    EXPECT_TRUE(shown("Home/Safe/Error"));
    EXPECT_EQ(UIHome::inst->txtError->text, GameManager::inst->loadError());
    EXPECT_FALSE(UIHome::inst->btnStart->interactable);

    // Once the model is there again, trying again loads it.
    LevelCFG::XMLS[1].model = model;
    tap(ui("Home/Safe/Error/BtnRetry"));
    waitForMaze();
    step();
    EXPECT_FALSE(shown("Home/Safe/Error"));
    EXPECT_TRUE(UIHome::inst->btnStart->interactable);
}

} // namespace
} // namespace tw
