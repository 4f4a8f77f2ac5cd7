// The real game started on player records it did not write as they stand, and the parts of the start that
// the record drives: the frame-rate overlay of the main scene, the vibration switch, every level done, and
// a device without a gyroscope.
#include "../resources/DataFiles.h"
#include "diagnostics/FPS.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Prefs.h"
#include "platform/native/SimulatedSdk.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/Language.h"
#include "resources/Scrambler.h"
#include "resources/globalMain.h"
#include "services/SoundManager.h"
#include "support/LoopbackServer.h"
#include "support/WholeGameFixture.h"
#include "ui/MapGridAdapter.h"
#include "ui/UIEgg.h"
#include "ui/UIFinish.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"
#include "ui/UIMap.h"
#include "ui/UIMapOne.h"
#include "ui/UISetting.h"

#include <filesystem>
#include <map>

namespace tw {
namespace {

// Runs the whole game on a player record prepared by each test and checks what the start and the
// screens make of it. A test writes the record before start(), because the start is where its
// values take hold; start() then runs frames until the maze and the home screen are there. From
// that point the tests drive the game through its own singletons: winLevel() plays the loaded
// level, and the finish, map and setting screens lead on to the next one. After each such move a
// test waits for a new maze, since mapRoot and me must exist before a level can begin.
// restartGame() carries the app data folder over into a fresh engine.
class PlayerRecordStart : public test::WholeGameFixture {
protected:
    // Nothing listens on the closed port, so no start here can get content from a server.
    // restartGame() has to set this again, as it doesn't come through here.
    void SetUp() override {
        WholeGameFixture::SetUp();
        globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(test::ClosedPort()));
    }
    static std::string recordPath() { return AppFolders::appDataPath() + "/user/userdata.d"; }
    // Writes the bytes exactly as given, so a case can store junk or an empty file; JSON has to go
    // through scrambled() first. The folder is created because it may not exist before the game's
    // first save.
    static void writeRecordBytes(const std::string& bytes) {
        std::filesystem::create_directories(AppFolders::appDataPath() + "/user");
        test::WriteFile(recordPath(), bytes);
    }
    // Takes the text by value: the scrambling overwrites its buffer in place, and the length stays
    // the same.
    static std::string scrambled(std::string json) {
        scrambler::ScrambleInPlace(reinterpret_cast<uint8_t*>(json.data()), json.size());
        return json;
    }
    // Opens the first scene and runs until the home screen shows a loaded maze.
    void start() {
        SceneManager::LoadScene(0);
        // A failed ASSERT leaves only this helper, not the test that called it. A caller that must
        // not go on checks HasFatalFailure() afterwards.
        ASSERT_TRUE(runUntil(
            [] { return GameManager::inst && GameManager::inst->mapRoot && UIHome::inst && UIHome::inst->shown(); },
            3000, 1000.0 / 60))
            << "the start did not reach the home screen";
    }
    // Shuts the game down and opens it again on the same app data folder, as a new run of the app does.
    void restartGame() {
        engine.reset();
        physics.reset();
        // The folder is moved out of the member before TearDown and put back after SetUp, so
        // neither can delete or replace it. The calls go to EngineFixture, not WholeGameFixture,
        // which is why the steps of the game's own setup follow by hand.
        auto keep = std::move(appData);
        test::EngineFixture::TearDown();
        EngineFixture::SetUp();
        appData = std::move(keep);
        AppFolders::setAppDataPath(appData->path());
        // Must come after the path is set, so that the preferences are read from the kept folder
        // and not carried over from memory.
        Prefs::Reload();
        prepareGame();
        globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(test::ClosedPort()));
        log.clear();
    }
    static UserData& record() { return UserDataManager::inst->userData(); }
    static SimulatedSdk& sdk() { return *SimulatedSdk::Installed(); }
    // Begins the loaded level and wins it with `stars` of its stars touched.
    void winLevel(int stars) {
        // The star and goal triggers are called directly on the player's object, so no ball has to
        // roll there and the result doesn't depend on physics. Needs a loaded maze with at least
        // `stars` stars, named from star_0 up.
        GameManager* gm = GameManager::inst;
        ASSERT_TRUE(gm->Begin());
        step();
        for (int i = 0; i < stars; ++i) {
            GameObject* star = gm->mapRoot->Find("star_" + std::to_string(i));
            ASSERT_NE(star, nullptr);
            gm->me->OnTriggerEnter(*star);
        }
        GameObject* goal = gm->mapRoot->Find("destination");
        ASSERT_NE(goal, nullptr);
        gm->me->OnTriggerEnter(*goal);
        // State 3 is the won level; a level still in play here would make the caller's later
        // checks meaningless.
        ASSERT_EQ(gm->GameStat, 3);
    }
};

TEST_F(PlayerRecordStart, OddRecordsStartToTheHomeScreenAndKeepWhatCanBeKept) {
    struct Case {
        const char* name;
        std::string bytes;
        int lv;                      // after the start
        std::vector<int> firstStars; // the first entries of levelpass
        bool kept;                   // the file is kept beside the first save
    };
    // Values are repaired one by one, not thrown away together. Level 2000000000 comes down to 21,
    // one past the twenty levels, and -3 comes up to 1. Stars are held to 0..3, so 7 and 250 give
    // 3 and -9 gives 0. Numbers in quotes still count ("5" is 5), while "x" gives 0. The star list
    // is filled with zeros up to the level: three entries at level 4 become four.
    const std::vector<Case> cases = {
        {"a huge level", scrambled(R"({"lv":2000000000,"levelpass":[3,1]})"), 21, {3, 1}, true},
        {"stars out of range", scrambled(R"({"lv":4,"levelpass":[7,250,-9]})"), 4, {3, 3, 0, 0}, true},
        {"wrong types", scrambled(R"({"lv":"5","musicSwitch":"loud","levelpass":["2",1]})"), 5, {2, 1, 0, 0, 0}, true},
        {"one bad value", scrambled(R"({"lv":6,"levelpass":[3,3,3,3,3,"x"]})"), 6, {3, 3, 3, 3, 3, 0}, true},
        {"a level below 1", scrambled(R"({"lv":-3,"levelpass":[2]})"), 1, {2}, true},
        {"a zero-length file", "", 1, {0}, false},
        {"bytes that are no record", std::string("\x01\x02\xff junk", 9), 1, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // restartGame() keeps the folder, so the previous case's record and its .unreadable copy
        // would otherwise still be there and could satisfy the checks below.
        std::filesystem::remove_all(AppFolders::appDataPath() + "/user");
        writeRecordBytes(c.bytes);
        start();
        if (HasFatalFailure()) return;
        EXPECT_EQ(record().lv, c.lv);
        ASSERT_GE(record().levelpass.size(), c.firstStars.size());
        for (size_t i = 0; i < c.firstStars.size(); ++i) EXPECT_EQ(record().levelpass[i], c.firstStars[i]) << i;
        EXPECT_GE(static_cast<int>(record().levelpass.size()), record().lv);
        // A record may stand at 21, but the level opened must still be one the table holds.
        EXPECT_LE(GameManager::inst->lastlv, LevelCFG::MaxId);
        UserDataManager::inst->Save(true);
        EXPECT_EQ(std::filesystem::exists(recordPath() + ".unreadable"), c.kept);
        if (c.kept) {
            // The copy must hold the original bytes, not the repaired record, so nothing the
            // player had is lost.
            EXPECT_EQ(test::ReadFile(recordPath() + ".unreadable"), c.bytes);
        }
        restartGame();
    }
}

TEST_F(PlayerRecordStart, TheMainScenesOverlayFollowsTheRecordAndTheDebugSwitch) {
    writeRecordBytes(scrambled(R"({"lv":2,"showfps":true})"));
    start();
    ASSERT_NE(FPS::inst, nullptr) << "the main scene holds the overlay";
    EXPECT_TRUE(FPS::inst->showFps);
    ASSERT_NE(UIEgg::inst, nullptr);
    UIEgg::inst->Show();
    // One press changes three things together: the overlay, the stored switch and the button's
    // label. The second press shows that it toggles and doesn't just turn off.
    UIEgg::inst->OnFps();
    EXPECT_FALSE(FPS::inst->showFps);
    EXPECT_FALSE(record().showfps);
    EXPECT_EQ(UIEgg::inst->txtFps->text, Language::GetLang(1053));
    UIEgg::inst->OnFps();
    EXPECT_TRUE(FPS::inst->showFps);
    EXPECT_EQ(UIEgg::inst->txtFps->text, Language::GetLang(1052));
}

TEST_F(PlayerRecordStart, TheVibrationSwitchDrivesTheDeviceVibration) {
    writeRecordBytes(scrambled(R"({"lv":1,"vibrationSwitch":false})"));
    // The preference is set against the record on purpose: the 0 expected after the start can then
    // only have come from the record.
    Prefs::SetInt("setupVibrate", 1);
    start();
    EXPECT_EQ(Prefs::GetInt("setupVibrate"), 0) << "the stored switch wins at start";
    sdk().clearCalls();
    winLevel(1);
    EXPECT_TRUE(sdk().callsOf("vibrator").empty());

    UISetting::inst->Show();
    // Setting the toggle runs its handler, which must update both the preference and the record.
    UISetting::inst->togVir->setIsOn(true);
    EXPECT_EQ(Prefs::GetInt("setupVibrate"), 1);
    EXPECT_TRUE(record().vibrationSwitch);
    UISetting::inst->Hide();
    UIFinish::inst->OnNext();
    ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->me; }, 600));
    // Drops the calls made so far, so that the count below belongs to this win alone.
    sdk().clearCalls();
    winLevel(1);
    const auto calls = sdk().callsOf("vibrator");
    ASSERT_EQ(calls.size(), 2u) << "the star, then the win";
}

TEST_F(PlayerRecordStart, StarsAWinAndAFallAreHeardUnlessSoundIsOff) {
    // The sounds playing right now, by clip, with their pitches.
    auto playing = [] {
        std::multimap<std::string, float> out;
        GameObject* container = SoundManager::inst->soundContainer.get();
        for (int i = 0; i < container->childCount(); ++i) {
            GameObject* child = container->child(i);
            auto* source = child->GetComponent<tw::AudioSource>();
            if (source && source->isPlaying() && source->clip) out.emplace(child->name(), source->pitch());
        }
        return out;
    };
    writeRecordBytes(scrambled(R"({"lv":2})"));
    start();
    winLevel(2);
    auto heard = playing();
    EXPECT_EQ(heard.count("win"), 1u);
    ASSERT_EQ(heard.count("star"), 2u);
    // The two pitches are only compared for being different, so the order of the sources in the
    // container doesn't matter.
    auto [first, end] = heard.equal_range("star");
    EXPECT_NE(first->second, std::next(first)->second) << "the second star rings higher";

    UIFinish::inst->OnNext();
    ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->me; }, 600));
    ASSERT_TRUE(GameManager::inst->Begin());
    // A height of -11 is low enough for the next step to count as a fall.
    GameManager::inst->me->transform().setPosition({0, -11, 0});
    step();
    EXPECT_EQ(playing().count("lose"), 1u);

    UISetting::inst->Show();
    UISetting::inst->togSound->setIsOn(false);
    UISetting::inst->Hide();
    ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->me; }, 600));
    // The device plays on the wall clock, so earlier sounds may still be going; none may start.
    const auto before = playing();
    winLevel(1);
    const auto after = playing();
    for (const char* clip : {"star", "win"})
        EXPECT_EQ(after.count(clip), before.count(clip)) << clip << ": the sound switch silences the game's sounds";
}

TEST_F(PlayerRecordStart, WithEveryLevelDoneTheScreensSaySoAndNothingIsLocked) {
    writeRecordBytes(scrambled(R"({"lv":21})"));
    start();
    EXPECT_TRUE(UserManager::inst->AllLevelsDone());
    ASSERT_TRUE(UIHome::inst->txtDone);
    // activeInHierarchy also needs every parent to be active, so the label is really on the screen
    // and not just switched on.
    EXPECT_TRUE(UIHome::inst->txtDone->gameObject().activeInHierarchy());
    EXPECT_EQ(UIHome::inst->txtDone->text, Language::GetLang(1048));

    // The map: every cell open, none marked as the next one.
    UIMap::inst->Show();
    run(200);
    int cells = 0;
    for (int i = 0; i < static_cast<int>(LevelCFG::LISTS.size()); ++i) {
        auto* holder = static_cast<MyGridItemViewsHolder*>(UIMap::inst->adapter->cellForItem(i));
        // Not every level need have a cell at the moment; those without one are skipped, and the
        // count after the loop makes sure that some were checked.
        if (!holder || !holder->mapone) continue;
        ++cells;
        EXPECT_FALSE(holder->mapone->imgNew->gameObject().activeSelf()) << "level " << holder->mapone->idx;
        if (holder->mapone->imgCurrent) {
            EXPECT_FALSE(holder->mapone->imgCurrent->gameObject().activeSelf());
        }
    }
    EXPECT_GT(cells, 0);

    // The player picks level 7 and plays it; the win says nothing of a new level, and next goes on to 8.
    auto* seven = static_cast<MyGridItemViewsHolder*>(UIMap::inst->adapter->cellForItem(6));
    ASSERT_TRUE(seven && seven->mapone);
    seven->mapone->OnClickLevel();
    ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->me; }, 600));
    EXPECT_EQ(GameManager::inst->lastlv, 7);
    winLevel(0);
    EXPECT_EQ(record().lv, 21) << "no progress beyond the table";
    EXPECT_EQ(UIFinish::inst->txtTitle->text, Language::GetLang(1045));
    UIFinish::inst->OnNext();
    EXPECT_EQ(GameManager::inst->lastlv, 8);
}

TEST_F(PlayerRecordStart, TheWinThatCompletesTheTableSaysSoAndNextGoesRoundToTheFirst) {
    // Level 20 is the last in the table, so this win moves the record to 21, and the title differs
    // from the one for replaying a passed level.
    writeRecordBytes(scrambled(R"({"lv":20})"));
    start();
    EXPECT_FALSE(UIHome::inst->txtDone->gameObject().activeSelf());
    winLevel(0);
    EXPECT_EQ(record().lv, 21);
    EXPECT_EQ(UIFinish::inst->txtTitle->text, Language::GetLang(1047));
    UIFinish::inst->OnNext();
    EXPECT_EQ(GameManager::inst->lastlv, 1);
    // activeSelf reads the label's own flag, whatever the state of the screen around it.
    EXPECT_TRUE(UIHome::inst->txtDone->gameObject().activeSelf());
}

TEST_F(PlayerRecordStart, WithoutAGyroscopeAFingerDraggedOnTheMazeTiltsIt) {
    start();
    Input::gyro().setSupported(false);
    GameManager* gm = GameManager::inst;
    ASSERT_TRUE(gm->Begin());
    EXPECT_TRUE(gm->tiltStandIn());
    EXPECT_EQ(UIGame::inst->txtTip->text, Language::GetLang(1054));
    EXPECT_TRUE(UIGame::inst->tipRect->gameObject().activeSelf()) << "the player is told how to tilt";
    run(100);
    EXPECT_NEAR(gm->gravityForward.y, 1.f, 1e-3f) << "flat until the finger moves";

    // A drag to the right tilts the maze to the right: the pull points to +x.
    Input::SimulateTouch(1, TouchPhase::Began, {300, 600});
    // Gives the press a frame of its own before the finger moves. The drag then goes from x 300 to
    // 450 at the same height, so it is purely sideways.
    step();
    Input::SimulateTouch(1, TouchPhase::Moved, {450, 600});
    run(500);
    EXPECT_LT(gm->gravityForward.x, -0.2f) << "the camera leans to the left, so the ball rolls right";
    Input::SimulateTouch(1, TouchPhase::Ended, {450, 600});
    run(1000);
    EXPECT_NEAR(gm->gravityForward.y, 1.f, 1e-2f) << "lifting the finger lets the maze spring back";

    // The next level: the player has been told.
    gm->BackMain(true, 0);
    ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->me; }, 600));
    step();
    ASSERT_TRUE(gm->Begin());
    // The gyroscope is still missing here, so the tip stays hidden because it was shown once, not
    // because tilting works again.
    EXPECT_FALSE(UIGame::inst->tipRect->gameObject().activeSelf());
}

} // namespace
} // namespace tw
