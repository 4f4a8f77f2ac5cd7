/*
 * Checks how the player record is loaded, repaired and saved, working against real files in the
 * engine fixture's app data folder. A typical test writes a scrambled record, loads it through the
 * store, changes it directly or through the user manager, saves, and compares the unscrambled
 * bytes and the log. The store's needWrite flag links the two halves: a change must reach disk
 * through an immediate or a delayed save, and a failed write must not lose it. Timing tests step
 * the fixture's clock in 100 ms frames.
 */
#include "progress/UserDataManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/io/AppFolders.h"
#include "platform/tasks/Time.h"
#include "progress/UserManager.h"
#include "resources/DataFiles.h"
#include "resources/Functions.h"
#include "resources/Scrambler.h"
#include "support/EngineFixture.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace tw {
namespace {

// Holds one store and one user manager at a time. Both start empty, so a test can put a file in
// place before it calls load().
class UserDataManagerTest : public test::EngineFixture {
protected:
    void TearDown() override {
        // The user manager goes before the store, and both go while the engine still stands.
        users.reset();
        store.reset();
        EngineFixture::TearDown();
    }

    static std::string recordPath() { return AppFolders::appDataPath() + "/user/userdata.d"; }
    static std::string scramble(const std::string& text) {
        // The scrambler works in place, so it is given a copy and the caller's text stays readable
        // for later comparisons.
        std::string bytes = text;
        scrambler::ScrambleInPlace(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        return bytes;
    }
    static std::string unscrambledRecord() {
        std::string bytes = test::ReadFile(recordPath());
        scrambler::UnscrambleInPlace(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        return bytes;
    }
    void writeRecord(const std::string& json) { test::WriteFile(recordPath(), scramble(json)); }

    // Starts a fresh store as the app would, stepping frames until its asynchronous start has
    // finished. Tests that load again reset the store first, because the assignment below builds
    // the new store before it destroys the old one. A failed ASSERT here ends only this helper,
    // not the test that called it.
    void load() {
        store = std::make_unique<UserDataManager>();
        auto init = store->InitUserDataManager();
        ASSERT_TRUE(runUntil([&] { return init.done(); }));
        init.result();
        // Checked before the user manager is built, which is given no store of its own.
        ASSERT_EQ(UserDataManager::inst, store.get());
        users = std::make_unique<UserManager>();
    }
    // Counts warnings from any source, so a test expecting 0 also fails on one unrelated to the
    // record.
    int warnings() const {
        int n = 0;
        for (const LogLine& line : log.lines()) n += line.level == LogLevel::Warning;
        return n;
    }
    // Frames of 100 ms until `seconds` of clock time have passed.
    void runSeconds(double seconds) { run(seconds * 1000.0, 100.0); }

    std::unique_ptr<UserDataManager> store;
    std::unique_ptr<UserManager> users;
};

TEST_F(UserDataManagerTest, AFirstStartGetsTheDefaultRecordAndWritesNothing) {
    load();
    const UserData& data = store->userData();
    EXPECT_EQ(data.ver, 1);
    EXPECT_EQ(data.lv, 1);
    EXPECT_TRUE(data.volumeSwitch && data.musicSwitch && data.soundSwitch && data.vibrationSwitch);
    EXPECT_FALSE(data.showfps);
    EXPECT_TRUE(data.levelpass.empty());
    EXPECT_TRUE(log.contains(LogLevel::Info, "本地没有玩家数据："));
    EXPECT_TRUE(log.contains("," + Functions::GetLocalPath() + "/user/userdata.d"));
    // Loading alone must leave the disk untouched; the record appears with the first real save.
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    EXPECT_FALSE(store->needWrite);
}

// An absent member is normal and not damage: defaults fill the gaps and no load error is logged.
TEST_F(UserDataManagerTest, MembersMissingFromTheFileKeepTheirDefaults) {
    writeRecord(R"({"lv": 5})");
    load();
    EXPECT_EQ(store->userData().lv, 5);
    EXPECT_TRUE(store->userData().musicSwitch);
    EXPECT_EQ(store->userData().gold, 0);
    EXPECT_FALSE(log.contains("loaderror"));
}

TEST_F(UserDataManagerTest, MembersAreMatchedIgnoringCase) {
    // Covers upper case, mixed case and an unknown object member in one record; the date uses a
    // space instead of the "T" that saving writes.
    writeRecord(R"({"LV": 3, "MusicSwitch": false, "LEVELPASS": [1, 2, 3], "unknown": {"a": 1},
                    "lastLogin": "2024-03-05 07:08:09"})");
    load();
    EXPECT_EQ(store->userData().lv, 3);
    EXPECT_FALSE(store->userData().musicSwitch);
    EXPECT_EQ(store->userData().levelpass, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(store->userData().lastlogin.ToString(), "2024-03-05 07:08:09");
}

TEST_F(UserDataManagerTest, SavesScrambledJsonInTheRecordsMemberOrder) {
    load();
    UserData& data = store->userData();
    data.username = "Zoë";
    data.lastlogin = tw::DateTime{2024, 3, 5, 7, 8, 9};
    data.soundSwitch = false;
    data.lv = 4;
    data.gold = 12;
    data.gold_get = 3;
    data.levelpass = {3, 1, 0, 0};
    store->Save(true);
    // An exact comparison, so it fixes the member order, the lack of spaces and the unescaped
    // UTF-8 name. Adding or moving a member in the record means changing this text.
    EXPECT_EQ(unscrambledRecord(),
              R"({"ver":1,"username":"Zoë","lastlogin":"2024-03-05T07:08:09+00:00","volumeSwitch":true,)"
              R"("musicSwitch":true,"soundSwitch":false,"vibrationSwitch":true,"showfps":false,"lv":4,"gold":12,)"
              R"("gold_get":3,"levelpass":[3,1,0,0]})");
    EXPECT_NE(test::ReadFile(recordPath()).front(), '{') << "the file is scrambled";

    // And it reads back the same.
    store.reset();
    load();
    EXPECT_EQ(store->userData().username, "Zoë");
    EXPECT_EQ(store->userData().lastlogin.ToString(), "2024-03-05 07:08:09");
    EXPECT_EQ(store->userData().levelpass, (std::vector<int>{3, 1, 0, 0}));
    EXPECT_FALSE(store->userData().soundSwitch);
}

TEST_F(UserDataManagerTest, SaveWritesOnlyWhenThereAreChangesOrWhenItMust) {
    load();
    // With no change pending, Save(false) must not even create the file.
    store->Save(false);
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    store->needWrite = true;
    store->Save(false);
    EXPECT_TRUE(std::filesystem::exists(recordPath()));
    EXPECT_FALSE(store->needWrite);
    // Removing the file makes the next write visible; needWrite is false by now, so only the
    // forced save can bring it back.
    std::filesystem::remove(recordPath());
    store->Save(true);
    EXPECT_TRUE(std::filesystem::exists(recordPath()));
}

TEST_F(UserDataManagerTest, AnUnreadableFileGivesTheDefaultRecordAndIsKeptBesideTheFirstSave) {
    // Three ways to fail: bytes that are not a scrambled record, text that unscrambles to broken
    // JSON, and valid JSON whose root is an array instead of an object.
    const std::vector<std::string> bads = {std::string("\x01\x02\xff garbage", 11), scramble("{\"lv\": }"),
                                           scramble("[1, 2]")};
    int n = 0;
    for (const std::string& bad : bads) {
        log.clear();
        // The folder is not emptied between rounds, so the copies kept from earlier rounds remain
        // and force a new name each time.
        test::WriteFile(recordPath(), bad);
        load();
        EXPECT_EQ(store->userData().lv, 1);
        // The search gives a negative index when no line matches; asserting here keeps the lookup
        // on the next line in range.
        ASSERT_GE(log.find("user : loaderror - "), 0);
        EXPECT_GT(log.lines()[log.find("user : loaderror - ")].text.size(), std::string("user : loaderror - ").size())
            << "the line carries the error's text";
        EXPECT_EQ(test::ReadFile(recordPath()), bad) << "the bad file stays until a save replaces it";
        // Gives Save(false) a change to write; without one the bad file would stay in place.
        users->LvReset();
        store->Save(false);
        EXPECT_NE(test::ReadFile(recordPath()), bad);
        // rfind with position 0 is a prefix test: the new file must unscramble to a record
        // starting with the version.
        EXPECT_EQ(unscrambledRecord().rfind("{\"ver\":1,", 0), 0u);
        // The bytes the player had are beside it, and an earlier copy is never written over.
        const std::string kept = recordPath() + ".unreadable" + (n == 0 ? "" : "." + std::to_string(n));
        // The suffix counts up: round 0 keeps ".unreadable", round 1 ".unreadable.1" and round 2
        // ".unreadable.2".
        EXPECT_EQ(store->keptOriginal(), kept);
        EXPECT_EQ(test::ReadFile(kept), bad);
        // Kept once: later saves write the record only.
        users->AddGoldNext(1);
        store->Save(false);
        EXPECT_FALSE(std::filesystem::exists(recordPath() + ".unreadable." + std::to_string(n + 1)));
        store.reset();
        ++n;
    }
    // Checked again after all the rounds, to show that no later copy replaced an earlier one.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(test::ReadFile(recordPath() + ".unreadable" + (i == 0 ? "" : "." + std::to_string(i))), bads[i]);
}

TEST_F(UserDataManagerTest, ABadLastLoginCostsNothingButItself) {
    writeRecord(R"({"lv": 4, "lastlogin": "yesterday"})");
    load();
    EXPECT_EQ(store->userData().lv, 4);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "user : lastlogin \"yesterday\" is not a date-time"));
    store.reset();
    // Seven fraction digits and an offset are accepted, and ToString shows the clock time as
    // written: 07:08:09 is not shifted by the eight hours.
    writeRecord(R"({"lv": 4, "lastlogin": "2024-03-05T07:08:09.1234567+08:00"})");
    load();
    EXPECT_EQ(store->userData().lastlogin.ToString(), "2024-03-05 07:08:09");
}

// A JSON null parses without error, so it takes the first-start path with an Info line instead of
// the load error used for an array.
TEST_F(UserDataManagerTest, ANullRecordCountsAsNoRecord) {
    writeRecord("null");
    load();
    EXPECT_EQ(store->userData().lv, 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, "本地没有玩家数据：the record is null,"));
    EXPECT_FALSE(log.contains("loaderror"));
}

// Each member is read on its own: what is clear is taken, what is not keeps its default and is named, and
// every other member stays.
TEST_F(UserDataManagerTest, OddMembersAreReadOnTheirOwnAndNamed) {
    // One record and what must come of it. The numeric fields hold the values after repair, so a
    // member that was refused appears with its default: lv 1, gold 0 or an empty levelpass.
    struct Case {
        const char* json;
        int lv;
        std::vector<int> levelpass;
        int gold;
        const char* namedMember; // nullptr: read whole, without a warning
    };
    // Clear values are converted: "7" gives 7, 2.0 gives 2 and " 4 " gives 4. Entries of levelpass
    // are held to 0..3, so [7,250,-9,"2"] becomes {3,3,0,2}, and an unreadable entry such as "x"
    // turns into 0 without shifting the others. An lv below 1, too large or with a fraction, like
    // 2.5, ends as 1.
    const Case cases[] = {
        {R"({"lv":"7","gold":12})", 7, {}, 12, nullptr},
        {R"({"lv":2.0,"gold":" 4 "})", 2, {}, 4, nullptr},
        {R"({"lv":6,"levelpass":[3,3,3,3,3,"x"],"gold":9})", 6, {3, 3, 3, 3, 3, 0}, 9, "levelpass"},
        {R"({"lv":4,"levelpass":[7,250,-9,"2"]})", 4, {3, 3, 0, 2}, 0, "levelpass"},
        {R"({"lv":0,"levelpass":[1],"gold":3})", 1, {1}, 3, "lv"},
        {R"({"lv":-5,"gold":3})", 1, {}, 3, "lv"},
        {R"({"lv":1e30,"gold":5})", 1, {}, 5, "lv"},
        {R"({"lv":2.5,"gold":5})", 1, {}, 5, "lv"},
        {R"({"lv":3,"levelpass":{"a":1},"gold":1})", 3, {}, 1, "levelpass"},
        {R"({"lv":3,"musicSwitch":"loud","gold":2})", 3, {}, 2, "musicSwitch"},
        {R"({"lv":3,"gold":[1],"gold_get":8})", 3, {}, 0, "gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        log.clear();
        // Clears the copy kept by the case before, so that this one gets the plain ".unreadable"
        // name and a clean case can prove that it made none.
        std::filesystem::remove_all(AppFolders::appDataPath() + "/user");
        writeRecord(c.json);
        load();
        const UserData& data = store->userData();
        EXPECT_EQ(data.lv, c.lv);
        EXPECT_EQ(data.levelpass, c.levelpass);
        EXPECT_EQ(data.gold, c.gold);
        EXPECT_FALSE(log.contains("loaderror")) << "one member never costs the record";
        if (c.namedMember) {
            EXPECT_TRUE(log.contains(LogLevel::Warning, std::string("user : ") + c.namedMember + " "));
            // Not read whole: the file is kept before the first save writes over it.
            store->Save(true);
            EXPECT_EQ(test::ReadFile(recordPath() + ".unreadable"), scramble(c.json));
        } else {
            // A value converted without loss is not damage: no warning, and no copy beside the
            // save.
            EXPECT_EQ(warnings(), 0);
            store->Save(true);
            EXPECT_FALSE(std::filesystem::exists(recordPath() + ".unreadable"));
        }
        store.reset();
    }
}

TEST_F(UserDataManagerTest, SwitchesAndNamesReadLeniently) {
    // Numbers 0 and 1 and the words true and false in any case work as switches, and a number
    // becomes a name as its text. None of it may raise a warning.
    writeRecord(R"({"soundSwitch":0,"musicSwitch":"FALSE","showfps":"true","vibrationSwitch":1,"username":42})");
    load();
    const UserData& data = store->userData();
    EXPECT_FALSE(data.soundSwitch);
    EXPECT_FALSE(data.musicSwitch);
    EXPECT_TRUE(data.showfps);
    EXPECT_TRUE(data.vibrationSwitch);
    EXPECT_EQ(data.username, "42");
    EXPECT_EQ(warnings(), 0);
}

TEST_F(UserDataManagerTest, ALevelBeyondTheTableIsHeldToItAndTheRecordStaysSmall) {
    // The limit is a static shared with other tests, so its old value is kept and put back at the
    // end.
    const int maxId = LevelCFG::MaxId;
    LevelCFG::MaxId = 20;
    // Two sizes of excess level. Growing levelpass to match either one would make the list, and
    // the saved file, enormous.
    for (const char* json : {R"({"lv":2000000000,"levelpass":[3,2]})", R"({"lv":20000000,"levelpass":[3,2]})"}) {
        SCOPED_TRACE(json);
        std::filesystem::remove_all(AppFolders::appDataPath() + "/user");
        log.clear();
        writeRecord(json);
        load();
        users->UpdateData();
        const UserData& data = store->userData();
        // With MaxId at 20, the highest level a record may hold is 21. The list gets one entry per
        // level up to it, 21 in all, and the two stored results keep their places at the front.
        EXPECT_EQ(data.lv, 21) << "the level after the last: every level done";
        ASSERT_EQ(data.levelpass.size(), 21u);
        EXPECT_EQ(data.levelpass[0], 3);
        EXPECT_EQ(data.levelpass[1], 2);
        EXPECT_TRUE(users->AllLevelsDone());
        EXPECT_TRUE(log.contains(LogLevel::Warning, "user : lv "));
        store->Save(true);
        // The size shows that the limit reached the file too, not just the record in memory.
        EXPECT_LT(test::ReadFile(recordPath()).size(), 400u);
        EXPECT_EQ(test::ReadFile(recordPath() + ".unreadable"), scramble(json));
        users.reset();
        store.reset();
    }
    LevelCFG::MaxId = maxId;
}

// A record written with extra members must not lose them here. They are put after the known ones
// in their original order, while "LV" comes back under its proper spelling.
TEST_F(UserDataManagerTest, MembersThisVersionDoesNotKnowSurviveASave) {
    writeRecord(R"({"LV":3,"future":{"pets":[1,2]},"levelpass":[1,2,3],"coins2":5})");
    load();
    users->AddGoldNext(2);
    store->Save(false);
    // Starts at "lv" to leave out the members before it, which this test does not set.
    EXPECT_EQ(unscrambledRecord().substr(unscrambledRecord().find("\"lv\"")),
              R"("lv":3,"gold":0,"gold_get":2,"levelpass":[1,2,3],"future":{"pets":[1,2]},"coins2":5})");
    // Unknown members don't count as damage, so no copy is kept.
    EXPECT_FALSE(std::filesystem::exists(recordPath() + ".unreadable"));
}

TEST_F(UserDataManagerTest, LastLoginIsStoredInTheRoundTripFormAndTheOldFormStillLoads) {
    struct Case {
        // The last two fields are the fraction in 100 ns units and the offset in minutes.
        DateTime when;
        const char* text;
    };
    // Trailing zeros of the fraction are dropped: 1200000 is written as .12, and 0 leaves out the
    // fraction and its point. The offset 330 becomes +05:30 and -480 becomes -08:00.
    const Case cases[] = {
        {DateTime{2026, 12, 26, 2, 11, 13, 1234567, 0}, "2026-12-26T02:11:13.1234567+00:00"},
        {DateTime{2026, 1, 2, 3, 4, 5, 1200000, 330}, "2026-01-02T03:04:05.12+05:30"},
        {DateTime{2026, 1, 2, 3, 4, 5, 0, -480}, "2026-01-02T03:04:05-08:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load();
        store->userData().lastlogin = c.when;
        store->Save(true);
        EXPECT_NE(unscrambledRecord().find(std::string(R"("lastlogin":")") + c.text + "\""), std::string::npos)
            << unscrambledRecord();
        store.reset();
        load();
        // Compares the whole value, so the fraction and the offset must survive the round trip,
        // not just the clock time.
        EXPECT_EQ(store->userData().lastlogin, c.when);
        store.reset();
    }
    // The older form has a space and no offset; it must load without a warning and equal a value
    // with no fraction and no offset.
    writeRecord(R"({"lv":2,"lastlogin":"2026-12-26 02:11:13"})");
    load();
    EXPECT_EQ(store->userData().lastlogin, (DateTime{2026, 12, 26, 2, 11, 13}));
    EXPECT_EQ(warnings(), 0);
}

TEST_F(UserDataManagerTest, AChangeWhileASaveIsPendingIsWrittenEvenWhenASaveCameBetween) {
    load();
    step();
    users->MusicChanged(false);
    runSeconds(1);
    // At 1 s this writes the music change and clears the flag, but the delayed save due at 5 s
    // stays scheduled.
    store->Save(false); // the app lost focus
    ASSERT_NE(unscrambledRecord().find(R"("musicSwitch":false,"soundSwitch":true)"), std::string::npos);
    runSeconds(1);
    // At 2 s the flag must be set again although a save is already pending; otherwise that save
    // would find nothing to write and this change would be lost.
    users->SoundChanged(false); // the first delayed save is still pending
    // Brings the clock to about 5.2 s, just past the pending save.
    runSeconds(3.2);
    EXPECT_NE(unscrambledRecord().find(R"("musicSwitch":false,"soundSwitch":false)"), std::string::npos)
        << "the pending save writes the change made after the save in between";
}

TEST_F(UserDataManagerTest, TwoSwitchChangesASecondApartGiveOneWriteFiveSecondsAfterTheFirst) {
    load();
    step();
    const double first = Time::unscaledTime();
    users->MusicChanged(false);
    runSeconds(1);
    users->SoundChanged(false);
    // The second change must not push the deadline back; it joins the save already due.
    EXPECT_DOUBLE_EQ(store->delaySaveTime, first + 5);
    // Stops at about 4.8 s, just short of the deadline; the 0.3 s below crosses it.
    runSeconds(3.8);
    EXPECT_FALSE(std::filesystem::exists(recordPath())) << "not before five seconds";
    runSeconds(0.3);
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    const std::string written = unscrambledRecord();
    EXPECT_NE(written.find(R"("musicSwitch":false,"soundSwitch":false)"), std::string::npos) << written;

    // A change after the write waits its own five seconds: the second change left no save pending.
    std::filesystem::remove(recordPath());
    // The clock is now near 5.5 s, so this change is due near 10.5 s. Had the change made at 1 s
    // scheduled its own save, that would fire near 6 s and write the file early, inside the 4.8 s
    // checked next.
    runSeconds(0.4);
    users->MusicChanged(true);
    runSeconds(4.8);
    EXPECT_FALSE(std::filesystem::exists(recordPath())) << "the second change did not schedule a write of its own";
    runSeconds(0.3);
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    EXPECT_NE(unscrambledRecord().find(R"("musicSwitch":true,"soundSwitch":false)"), std::string::npos);
}

TEST_F(UserDataManagerTest, ASaveDuringTheDelayLeavesTheDelayedSaveNothingToWrite) {
    load();
    step();
    users->VirbrateChanged(false);
    runSeconds(1);
    store->Save(false);
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    // Removing the file exposes the delayed save: if it wrote anything when its time came, the
    // file would be back.
    std::filesystem::remove(recordPath());
    // Runs from 1 s to 7 s, well past the save due at 5 s.
    runSeconds(6);
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    // The next change schedules a new delayed save.
    users->SetFps(true);
    // A new delay must start here, which shows that the earlier one ended even though it had
    // nothing to write.
    runSeconds(5.2);
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    EXPECT_NE(unscrambledRecord().find(R"("vibrationSwitch":false,"showfps":true)"), std::string::npos);
}

TEST_F(UserDataManagerTest, AFailedWriteKeepsTheChangeForTheNextSave) {
    load();
    // A plain file where the "user" folder should be: the folder cannot be made, so the write fails.
    test::WriteFile(AppFolders::appDataPath() + "/user", "in the way");
    users->AddGoldNext(7);
    store->Save(false);
    EXPECT_TRUE(log.contains(LogLevel::Info, "文件写入失败:" + AppFolders::appDataPath() + "/user/userdata.d Error:"));
    // The flag has to outlive the failure, because the Save(false) below writes only when it is
    // set.
    EXPECT_TRUE(store->needWrite);

    // With the obstacle gone the folder can be made, and an unforced save is enough to bring the
    // gold to disk.
    std::filesystem::remove(AppFolders::appDataPath() + "/user");
    store->Save(false);
    EXPECT_FALSE(store->needWrite);
    EXPECT_NE(unscrambledRecord().find(R"("gold_get":7)"), std::string::npos);
}

TEST_F(UserDataManagerTest, AWriteThatBreaksOffHalfwayLeavesThePreviousRecordWhole) {
    load();
    store->userData().lv = 6;
    store->Save(true);
    const std::string previous = test::ReadFile(recordPath());

    // The file-size limit cuts the next write off after 16 bytes, as a crash mid-write would.
    store->userData().username = std::string(200, 'x');
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the store can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    store->Save(true);
    // Restored straight after the save, because the limit holds for every file the process writes,
    // not just the record.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(log.contains("文件写入失败:"));
    EXPECT_TRUE(store->needWrite);
    // The record must be replaced in one piece: after a broken write the old bytes are still there
    // in full, and the load below gets level 6 from them.
    EXPECT_EQ(test::ReadFile(recordPath()), previous);
    EXPECT_EQ(std::filesystem::directory_iterator(AppFolders::appDataPath() + "/user")->path().filename(), "userdata.d")
        << "no temporary file is left behind";
    store.reset();
    load();
    EXPECT_EQ(store->userData().lv, 6);
}

} // namespace
} // namespace tw
