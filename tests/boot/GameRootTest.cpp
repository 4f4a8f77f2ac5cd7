/*
 * Runs the GameRoot component through a whole boot and checks which manifest and version it
 * settles on. A test arranges up to three sources, namely the packaged file, the server's answer
 * and the cached copy with its version saved in the preferences, then calls boot() and reads
 * GameRoot's static fields and the captured log. Those fields and the server root are global, so
 * SetUp resets them, and the tests that boot in a loop reset the fields and clear the log in each
 * round.
 */
#include "boot/GameRoot.h"
#include "platform/core/GameObject.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Prefs.h"
#include "resources/globalMain.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include <optional>

namespace {

using tw::LogLevel;

// Builds a complete server or packaged document: doc(5) gives state "suc", HotProject 5 and datas
// {"hotres":{"a":1}}. The hotres text is inserted as it stands and must be valid JSON itself.
std::string doc(int hot, const std::string& hotres = R"({"a":1})", const std::string& state = "suc") {
    return R"({"state":")" + state + R"(","HotProject":)" + std::to_string(hot) + R"(,"datas":{"hotres":)" + hotres +
           "}}";
}

// The boot configuration against a real loopback content server and real folders.
class GameRootTest : public tw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Static fields keep their values from one test to the next, so a version found earlier
        // would show up here.
        GameRoot::ResetState();
        packaged = std::make_unique<tw::test::TempDir>();
        tw::AppFolders::setPackagedDataPath(packaged->path());
        writePackaged(doc(1, R"({"reboot/xml/level.jsn":1})"));
        // The handler reads remoteBody and remoteStatus at the time of the request, so a test may
        // set them after the server has started. Without a body it answers with the bare status.
        server.server().Get("/game/tiltwise/res/zh_window/game.json",
                            [this](const httplib::Request&, httplib::Response& res) {
                                if (!remoteBody) {
                                    res.status = remoteStatus;
                                    return;
                                }
                                res.set_content(*remoteBody, "application/json");
                            });
        server.start();
        globalMain::SetContentServerRoot(server.url());
    }
    void TearDown() override {
        globalMain::SetContentServerRoot("http://127.0.0.1:8480");
        EngineFixture::TearDown();
    }

    void writePackaged(const std::string& text) { tw::files::WriteAtomic(*packaged / "game.json", text); }
    void writeCache(const std::string& text) {
        // The cache lives in a subfolder of the app data folder, which has to exist before the
        // file is written.
        tw::files::CreateDirectories(*appData / "main");
        tw::files::WriteAtomic(*appData / "main/game.json", text);
    }
    // Empty when there is no cached file, which is how tests show that a boot wrote nothing.
    std::optional<std::string> cache() { return tw::files::ReadText(*appData / "main/game.json"); }

    // Runs the boot routine until it hands over (or stops), on the manual clock.
    void boot() {
        tw::GameObject* host = tw::GameObject::Create("splash");
        host->AddComponent<GameRoot>();
        // The wait ends on the log line of the hand-over or on one of the two lines of a boot that
        // stops. An old line would end it at once, so a test that boots again must clear the log
        // first.
        runUntil(
            [&] {
                return log.contains("根据版本号加载Hot") || log.contains("无法游戏") ||
                       log.contains("按道理永远不会进入");
            },
            600, 50);
    }

    std::unique_ptr<tw::test::TempDir> packaged;
    tw::test::LoopbackServer server;
    std::optional<std::string> remoteBody;
    int remoteStatus = 404;
};

TEST_F(GameRootTest, FirstRunWithoutTheServerStartsOnThePackagedManifestAlone) {
    // Replaces the root from SetUp with a port where nothing answers, so the request fails without
    // any HTTP status.
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    boot();
    EXPECT_EQ(GameRoot::build_ver, 1);
    EXPECT_EQ(GameRoot::build_gameJson, R"({"hotres":{"reboot/xml/level.jsn":1}})");
    // -1 means that no version was set; together with the empty text it leaves the packaged
    // manifest on its own.
    EXPECT_EQ(GameRoot::curr_ver, -1);
    EXPECT_EQ(GameRoot::hotver, -1);
    EXPECT_EQ(GameRoot::gameJsonTxt, "");
    EXPECT_TRUE(GameRoot::isBuildVer());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Http获取远程文件失败: "));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "获取缓存失败："));
    EXPECT_TRUE(log.contains("根据版本号加载Hot , ver :-1 , curr_ver : -1 , buildver : 1"));
}

TEST_F(GameRootTest, ANewerServerVersionIsCachedAndBecomesCurrent) {
    remoteBody = doc(5);
    boot();
    EXPECT_EQ(GameRoot::hotver, 5);
    EXPECT_EQ(GameRoot::curr_ver, 5);
    EXPECT_EQ(tw::Prefs::GetInt("gamejsonver"), 5);
    // The cache holds the server's document whole, while gameJsonTxt takes just the value of
    // "datas".
    EXPECT_EQ(cache(), *remoteBody);
    EXPECT_EQ(GameRoot::gameJsonTxt, R"({"hotres":{"a":1}})");
    EXPECT_TRUE(log.contains("游戏开始,需要热更版本号,当前变量版本:0"));
    EXPECT_FALSE(GameRoot::isBuildVer());
}

TEST_F(GameRootTest, TheServerAtTheSavedVersionWritesNothing) {
    // The saved version equals the server's, so there is nothing new to store, yet it still
    // becomes current.
    tw::Prefs::SetInt("gamejsonver", 5);
    remoteBody = doc(5);
    boot();
    EXPECT_EQ(GameRoot::curr_ver, 5);
    EXPECT_FALSE(cache());
}

// With 7 saved and 5 on the server, curr_ver stays at -1 and isBuildVer() is true, but gameJsonTxt
// still comes from the server. Neither the saved version nor the cache is touched.
TEST_F(GameRootTest, AnOlderServerLeavesTheVersionUnsetButItsManifestIsUsed) {
    tw::Prefs::SetInt("gamejsonver", 7);
    remoteBody = doc(5);
    boot();
    EXPECT_EQ(GameRoot::curr_ver, -1);
    EXPECT_EQ(GameRoot::hotver, 5);
    EXPECT_EQ(GameRoot::gameJsonTxt, R"({"hotres":{"a":1}})");
    EXPECT_TRUE(GameRoot::isBuildVer());
    EXPECT_EQ(tw::Prefs::GetInt("gamejsonver"), 7);
    EXPECT_FALSE(cache());
}

TEST_F(GameRootTest, TheCacheServesWhenTheServerIsDown) {
    struct Case {
        int saved;
        const char* logged;
    } cases[] = {{6, nullptr}, {4, "savever版本丢失,查看下程序问题,curr_ver:6,savever:4"}};
    // The cached document has version 6 in both rounds. A saved 6 agrees with it and logs no
    // complaint; a saved 4 logs an error, but the cache is used all the same and curr_ver becomes
    // 6.
    for (auto& c : cases) {
        SCOPED_TRACE(c.saved);
        GameRoot::ResetState();
        log.clear();
        tw::Prefs::SetInt("gamejsonver", c.saved);
        writeCache(doc(6, R"({"b":6})"));
        remoteStatus = 500;
        boot();
        EXPECT_EQ(GameRoot::curr_ver, 6);
        EXPECT_EQ(GameRoot::gameJsonTxt, R"({"hotres":{"b":6}})");
        if (c.logged)
            EXPECT_TRUE(log.contains(LogLevel::Error, c.logged));
        else
            EXPECT_FALSE(log.contains("savever版本丢失"));
    }
}

TEST_F(GameRootTest, AnHttpErrorIsAFailedRequestAndTheCacheIsTried) {
    remoteStatus = 404;
    boot();
    std::string url = server.url("/game/tiltwise/res/zh_window/game.json");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Http获取远程文件失败: HTTP/1.1 404 Not Found , Url:" + url));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "获取缓存失败："));
}

TEST_F(GameRootTest, TheQuotedWordSucWithAnotherStateIsNotAcceptedAndNothingIsLogged) {
    // The quoted word appears as a key while the state is "fail", so finding the word in the text
    // is not enough for the document to be accepted.
    remoteBody = R"({"state":"fail","suc":true,"HotProject":9,"datas":{"hotres":{}}})";
    boot();
    EXPECT_EQ(GameRoot::hotver, -1);
    EXPECT_FALSE(log.contains("Http获取远程参数请求失败 : "));
    EXPECT_TRUE(log.contains("获取缓存失败："));
}

TEST_F(GameRootTest, AFaultyRemoteCopyCountsAsNotAccepted) {
    // Each body contains the quoted word "suc" but fails further on: a version that is a string, a
    // text that is not JSON, and datas that is a list. The boot still reaches the hand-over.
    const char* bodies[] = {R"({"state":"suc","HotProject":"x","datas":{}})", R"("suc" but not json)",
                            R"({"state":"suc","HotProject":3,"datas":[]})"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        GameRoot::ResetState();
        log.clear();
        remoteBody = body;
        boot();
        EXPECT_EQ(GameRoot::hotver, -1);
        EXPECT_TRUE(log.contains("根据版本号加载Hot"));
    }
}

// A version of -1 and a state other than "suc" both stop the boot before the hand-over, since no
// other source replaces the packaged copy.
TEST_F(GameRootTest, APackagedCopyThatIsNotValidStopsTheGame) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"state":"suc","HotProject":-1,"datas":{}})", "本地gamejson文件读取格式不对，无法游戏"},
        {R"({"state":"nope","HotProject":1,"datas":{}})", "本地gamejson文件读取格式不对，无法游戏"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        GameRoot::ResetState();
        log.clear();
        writePackaged(c.text);
        boot();
        EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
        EXPECT_FALSE(log.contains("根据版本号加载Hot"));
    }
    // A missing file is reported with a different message from a file with invalid content.
    tw::files::RemoveFile(*packaged / "game.json");
    log.clear();
    boot();
    EXPECT_TRUE(log.contains(LogLevel::Error, "本地文件gamejson读取失败，无法游戏"));
}

} // namespace
