#include "platform/io/AppFolders.h"
#include "platform/tasks/Time.h"
#include "progress/UserDataManager.h"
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

class UserDataManagerTest : public test::EngineFixture {
protected:
    void TearDown() override {
        users.reset();
        store.reset();
        EngineFixture::TearDown();
    }

    static std::string recordPath() { return AppFolders::appDataPath() + "/user/userdata.d"; }
    static std::string scramble(const std::string& text) {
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

    void load() {
        store = std::make_unique<UserDataManager>();
        auto init = store->InitUserDataManager();
        ASSERT_TRUE(runUntil([&] { return init.done(); }));
        init.result();
        ASSERT_EQ(UserDataManager::inst, store.get());
        users = std::make_unique<UserManager>();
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
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    EXPECT_FALSE(store->needWrite);
}

TEST_F(UserDataManagerTest, MembersMissingFromTheFileKeepTheirDefaults) {
    writeRecord(R"({"lv": 5})");
    load();
    EXPECT_EQ(store->userData().lv, 5);
    EXPECT_TRUE(store->userData().musicSwitch);
    EXPECT_EQ(store->userData().gold, 0);
    EXPECT_FALSE(log.contains("loaderror"));
}

TEST_F(UserDataManagerTest, MembersAreMatchedIgnoringCase) {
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
    EXPECT_EQ(unscrambledRecord(),
              R"({"ver":1,"username":"Zoë","lastlogin":"2024-03-05 07:08:09","volumeSwitch":true,)"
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
    store->Save(false);
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    store->needWrite = true;
    store->Save(false);
    EXPECT_TRUE(std::filesystem::exists(recordPath()));
    EXPECT_FALSE(store->needWrite);
    std::filesystem::remove(recordPath());
    store->Save(true);
    EXPECT_TRUE(std::filesystem::exists(recordPath()));
}

TEST_F(UserDataManagerTest, AnUnreadableFileGivesTheDefaultRecordAndIsKeptUntilTheNextSave) {
    for (const std::string& bad : {std::string("\x01\x02\xff garbage", 11), scramble("{\"lv\": }"),
                                   scramble(R"({"lv": "five"})"), scramble("[1, 2]")}) {
        log.clear();
        test::WriteFile(recordPath(), bad);
        load();
        EXPECT_EQ(store->userData().lv, 1);
        ASSERT_GE(log.find("user : loaderror - "), 0);
        EXPECT_GT(log.lines()[log.find("user : loaderror - ")].text.size(), std::string("user : loaderror - ").size())
            << "the line carries the error's text";
        EXPECT_EQ(test::ReadFile(recordPath()), bad) << "the bad file stays until a save replaces it";
        users->LvReset();
        store->Save(false);
        EXPECT_NE(test::ReadFile(recordPath()), bad);
        EXPECT_EQ(unscrambledRecord().rfind("{\"ver\":1,", 0), 0u);
        store.reset();
    }
}

TEST_F(UserDataManagerTest, ABadLastLoginCostsNothingButItself) {
    writeRecord(R"({"lv": 4, "lastlogin": "yesterday"})");
    load();
    EXPECT_EQ(store->userData().lv, 4);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "user : lastlogin \"yesterday\" is not a date-time"));
    store.reset();
    writeRecord(R"({"lv": 4, "lastlogin": "2024-03-05T07:08:09.1234567+08:00"})");
    load();
    EXPECT_EQ(store->userData().lastlogin.ToString(), "2024-03-05 07:08:09");
}

TEST_F(UserDataManagerTest, ANullRecordCountsAsNoRecord) {
    writeRecord("null");
    load();
    EXPECT_EQ(store->userData().lv, 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, "本地没有玩家数据：the record is null,"));
    EXPECT_FALSE(log.contains("loaderror"));
}

TEST_F(UserDataManagerTest, TwoSwitchChangesASecondApartGiveOneWriteFiveSecondsAfterTheFirst) {
    load();
    step();
    const double first = Time::unscaledTime();
    users->MusicChanged(false);
    runSeconds(1);
    users->SoundChanged(false);
    EXPECT_DOUBLE_EQ(store->delaySaveTime, first + 5);
    runSeconds(3.8);
    EXPECT_FALSE(std::filesystem::exists(recordPath())) << "not before five seconds";
    runSeconds(0.3);
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    const std::string written = unscrambledRecord();
    EXPECT_NE(written.find(R"("musicSwitch":false,"soundSwitch":false)"), std::string::npos) << written;

    // A change after the write waits its own five seconds: the second change left no save pending.
    std::filesystem::remove(recordPath());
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
    std::filesystem::remove(recordPath());
    runSeconds(6);
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    // The next change schedules a new delayed save.
    users->SetFps(true);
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
    EXPECT_TRUE(store->needWrite);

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
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    store->Save(true);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(log.contains("文件写入失败:"));
    EXPECT_TRUE(store->needWrite);
    EXPECT_EQ(test::ReadFile(recordPath()), previous);
    EXPECT_EQ(std::filesystem::directory_iterator(AppFolders::appDataPath() + "/user")->path().filename(),
              "userdata.d") << "no temporary file is left behind";
    store.reset();
    load();
    EXPECT_EQ(store->userData().lv, 6);
}

} // namespace
} // namespace tw
