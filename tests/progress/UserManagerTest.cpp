/*
 * Checks what UserManager does to the player record held by UserDataManager: levels, stars, gold,
 * the switches and the work done at the start. The fixture loads the store first and then makes
 * the UserManager, which works on that same record, so tests call one object and read the outcome
 * from the other. The store's needWrite flag tells whether a call asked for a save. It stays set
 * until it is cleared, so tests that look at a later call clear it by hand.
 */
#include "progress/UserManager.h"
#include "diagnostics/FPS.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"
#include "progress/UserDataManager.h"
#include "services/AudioMixerManager.h"
#include "support/EngineFixture.h"

namespace tw {
namespace {

class UserManagerTest : public test::EngineFixture {
protected:
    // runUntil drives the store's asynchronous load to its end before the UserManager is made. If
    // the load never finishes, the fatal assertion leaves SetUp and the test body does not run.
    void SetUp() override {
        EngineFixture::SetUp();
        store = std::make_unique<UserDataManager>();
        auto init = store->InitUserDataManager();
        ASSERT_TRUE(runUntil([&] { return init.done(); }));
        users = std::make_unique<UserManager>();
    }
    // Reverse order of creation: the UserManager works on a record that lives in the store, so it
    // goes first.
    void TearDown() override {
        users.reset();
        store.reset();
        EngineFixture::TearDown();
    }
    // Returns a reference, so a test can prepare the live record as well as read it.
    UserData& data() { return store->userData(); }

    std::unique_ptr<UserDataManager> store;
    std::unique_ptr<UserManager> users;
};

// Compares addresses, not values: an equal copy would lose every change on its way to the store.
TEST_F(UserManagerTest, IsTheInstanceAndWorksOnTheStoresRecord) {
    EXPECT_EQ(UserManager::inst, users.get());
    EXPECT_EQ(&users->userData(), &store->userData());
}

TEST_F(UserManagerTest, ANewPlayerGetsTheStarSlotOfLevelOneAtStart) {
    // A year that cannot be the current one, so the check below notices that the start stamped the
    // login time.
    data().lastlogin = DateTime{2000, 1, 1, 0, 0, 0};
    users->UpdateData();
    EXPECT_EQ(data().levelpass, std::vector<int>{0});
    EXPECT_NE(data().lastlogin.year, 2000);
    EXPECT_FALSE(store->needWrite) << "the start itself asks for no write";
}

// One win and the record expected after it. Level n has its stars at index n - 1 of
// levelpassAfter.
struct Win {
    int level;
    int stars;
    int lvAfter;
    std::vector<int> levelpassAfter;
    bool write;
};

// The rows build on each other, because the record carries over. The frontier is the level equal
// to lv: winning level 1 at lv 1 gives lv 2 and appends an empty slot, while winning it again at
// lv 2 leaves lv alone.
TEST_F(UserManagerTest, AWinUnlocksTheNextLevelOnlyFromThePlayersFrontier) {
    users->UpdateData();
    const std::vector<Win> wins = {
        {1, 2, 2, {2, 0}, true},       // the frontier moves on
        {1, 1, 2, {2, 0}, false},      // replaying level 1 with fewer stars changes nothing
        {2, 3, 3, {2, 3, 0}, true},    // the frontier again
        {1, 3, 3, {3, 3, 0}, true},    // a replay raises the best stars only
        {3, 0, 4, {3, 3, 0, 0}, true}, // a win without stars still unlocks
    };
    for (const Win& win : wins) {
        // Without this, the second row would still see the write asked for by the first.
        store->needWrite = false;
        users->UserLevelUp(win.level);
        users->LevelStar(win.level, win.stars);
        EXPECT_EQ(data().lv, win.lvAfter) << "after winning level " << win.level;
        EXPECT_EQ(data().levelpass, win.levelpassAfter) << "after winning level " << win.level;
        EXPECT_EQ(store->needWrite, win.write) << "after winning level " << win.level;
    }
}

TEST_F(UserManagerTest, AReplayThatChangesNothingAsksForNoWrite) {
    // Level 1 lies behind lv 3, and the 1 star won below is less than the 2 stored, so neither
    // call has anything to change.
    data().lv = 3;
    data().levelpass = {2, 2, 0};
    users->UserLevelUp(1);
    users->LevelStar(1, 1);
    EXPECT_FALSE(store->needWrite);
    EXPECT_EQ(data().lv, 3);
    EXPECT_EQ(data().levelpass, (std::vector<int>{2, 2, 0}));
}

TEST_F(UserManagerTest, StarsOfALevelWithoutASlotAreIgnored) {
    // With a single slot, level 2 would be index 1, level 0 index -1 and level -4 index -5, all
    // outside the vector.
    data().levelpass = {1};
    users->LevelStar(2, 3);
    users->LevelStar(0, 3);
    users->LevelStar(-4, 3);
    EXPECT_EQ(data().levelpass, std::vector<int>{1});
    EXPECT_FALSE(store->needWrite);
}

TEST_F(UserManagerTest, AResetGoesBackToLevelOneAndKeepsTheStars) {
    data().lv = 4;
    data().levelpass = {3, 2, 1};
    users->LvReset();
    EXPECT_EQ(data().lv, 1);
    EXPECT_EQ(data().levelpass, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(store->needWrite);
}

TEST_F(UserManagerTest, GoldIsEarnedThenBanked) {
    // Earned gold waits in gold_get until UpdateGold moves it to gold, here 0 + 5 = 5, and empties
    // gold_get.
    users->AddGoldNext(5);
    EXPECT_EQ(users->RewardGold(), 5);
    EXPECT_TRUE(store->needWrite);
    store->needWrite = false;
    users->UpdateGold();
    EXPECT_EQ(data().gold, 5);
    EXPECT_EQ(data().gold_get, 0);
    EXPECT_FALSE(store->needWrite) << "banking waits for the next save that has something to write";

    // Only a positive amount is banked: -3 stays pending and gold remains 5 instead of dropping to
    // 2.
    for (int pending : {0, -3}) {
        data().gold_get = pending;
        users->UpdateGold();
        EXPECT_EQ(data().gold, 5);
        EXPECT_EQ(data().gold_get, pending);
    }
}

TEST_F(UserManagerTest, TheSwitchesAreStoredAndSavedAfterADelay) {
    step();
    users->MusicChanged(false);
    users->SoundChanged(false);
    users->VirbrateChanged(false);
    users->SetFps(true);
    EXPECT_FALSE(data().musicSwitch);
    EXPECT_FALSE(data().soundSwitch);
    EXPECT_FALSE(data().vibrationSwitch);
    EXPECT_TRUE(data().showfps);
    EXPECT_TRUE(store->needWrite);
    // delaySaveTime is a point on the unscaled clock; lying ahead of now, it holds the save back.
    EXPECT_GT(store->delaySaveTime, Time::unscaledTime());
}

struct StoredSwitches {
    bool volume, music, sound, showfps;
};

// The components need a frame before their inst pointers are checked and the start can reach them.
// Volume, music and sound are each off in one row and on again in the next, so both closing and
// reopening are covered.
TEST_F(UserManagerTest, TheStartAppliesTheStoredSwitchesToTheMixersAndTheOverlay) {
    auto* mixers = GameObject::Create("audio")->AddComponent<AudioMixerManager>();
    auto* fps = GameObject::Create("fps")->AddComponent<FPS>();
    step();
    ASSERT_EQ(AudioMixerManager::inst, mixers);
    ASSERT_EQ(FPS::inst, fps);
    for (const StoredSwitches& stored :
         {StoredSwitches{true, true, true, false}, StoredSwitches{true, false, true, true},
          StoredSwitches{true, true, false, false}, StoredSwitches{false, true, true, true},
          StoredSwitches{true, true, true, true}}) {
        data().volumeSwitch = stored.volume;
        data().musicSwitch = stored.music;
        data().soundSwitch = stored.sound;
        data().showfps = stored.showfps;
        users->UpdateData();
        // A switch stored off closes its mixer, so the game sounds as the player left it.
        EXPECT_EQ(mixers->mainVol, stored.volume ? 1.f : 0.f);
        EXPECT_EQ(mixers->musicVol, stored.music ? 1.f : 0.f);
        EXPECT_EQ(mixers->soundVol, stored.sound ? 1.f : 0.f);
        // Neither of the two expected levels, so a GetFloat that wrote nothing could not pass.
        float musicDb = 1.f;
        ASSERT_TRUE(mixers->musicMixer->GetFloat("musicMasterVol", musicDb));
        EXPECT_EQ(musicDb, stored.music ? 0.f : -80.f);
        // Sound effects need both switches: in the fourth row sound is on but the main volume is
        // off, so the result is false.
        EXPECT_EQ(mixers->soundSwitch(), stored.volume && stored.sound);
        EXPECT_EQ(fps->showFps, stored.showfps);
    }
    AudioMixer::ClearRegistry();
}

TEST_F(UserManagerTest, WithoutMixersTheStartStillPreparesTheRecord) {
    // With no mixer manager in the scene, the start logs a warning and still gives the record its
    // first star slot.
    users->UpdateData();
    EXPECT_EQ(data().levelpass, std::vector<int>{0});
    EXPECT_TRUE(log.contains(LogLevel::Warning, "there is no AudioMixerManager"));
}

// Plain TEST, so no store exists. Constructing the UserManager is allowed; the exception comes
// with the first use of the record.
TEST(UserManagerWithoutRecord, RaisesInsteadOfCrashing) {
    UserManager users;
    EXPECT_THROW(users.LvReset(), std::logic_error);
}

} // namespace
} // namespace tw
