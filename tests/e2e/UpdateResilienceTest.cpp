// The real game started against the real content server (tiltwise-content serve) on loopback while the update
// path goes wrong: a slow server, a lost download, a dead server, a bad release, damaged packaged data, a
// retried start. Each start is bounded in frames and in wall-clock time.
#include "../resources/DataFiles.h"
#include "boot/GameMain.h"
#include "boot/GameRoot.h"
#include "boot/SplashADSample.h"
#include "boot/UIWorkError.h"
#include "content/Serve.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Prefs.h"
#include "platform/io/Sha256.h"
#include "platform/io/Web.h"
#include "platform/json/Json.h"
#include "resources/Functions.h"
#include "resources/globalMain.h"
#include "support/LoopbackServer.h"
#include "support/WholeGameFixture.h"
#include "ui/UIHome.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tw::LogLevel;

const char* kLevels = "reboot/xml/level.jsn";

class UpdateResilienceTest : public tw::test::WholeGameFixture {
protected:
    void SetUp() override {
        WholeGameFixture::SetUp();
        // The release root the server serves starts as the packaged data at HotProject 1.
        serverRoot = std::make_unique<tw::test::TempDir>();
        folder = serverRoot->path() + "/game/tiltwise/res/zh_window";
        fs::create_directories(folder);
        fs::copy(TILTWISE_PACKAGED_DATA, folder, fs::copy_options::recursive);
        packagedTable = tw::ParseJson(
            Functions::GetJsonByJsn(*tw::files::ReadAll(std::string(TILTWISE_PACKAGED_DATA) + "/V1/" + kLevels)));
        offline();
    }
    void TearDown() override {
        if (server) server->Stop();
        WholeGameFixture::TearDown();
    }

    // Publishes release `hot` whose level table, at version `ver`, has `levels` levels. `servedBytes` replaces
    // the bytes on the server (a release that fails its digest) when given.
    void publishLevels(int hot, int ver, int levels, std::optional<std::string> servedBytes = std::nullopt) {
        tw::Json table = tw::Json::array();
        for (int i = 0; i < levels; ++i) {
            tw::Json level = packagedTable[static_cast<size_t>(i) % packagedTable.size()];
            level["id"] = i + 1;
            table.push_back(level);
        }
        auto jsn = tw::test::MakeJsn(tw::WriteJson(table));
        tw::Json doc = tw::ParseJson(*tw::files::ReadText(folder + "/game.json"));
        doc["HotProject"] = hot;
        doc["datas"]["hotres"][kLevels] = ver;
        doc["datas"]["hotsha256"][kLevels] = tw::sha256::Hex(jsn);
        writeConfig(tw::WriteJson(doc));
        const std::string body = servedBytes ? *servedBytes : std::string(jsn.begin(), jsn.end());
        tw::test::WriteFile(folder + "/V" + std::to_string(ver) + "/" + kLevels, body);
    }
    void writeConfig(const std::string& text) { ASSERT_TRUE(tw::files::WriteAtomic(folder + "/game.json", text)); }

    void serve(tw::content::ServeOptions options = {}) {
        if (server) server->Stop();
        options.root = serverRoot->path();
        // Stopping waits for idle kept-alive connections to time out.
        options.keepAliveSeconds = 1;
        server = std::make_unique<tw::content::ContentServer>(options);
        globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(server->Start()));
    }
    void offline() {
        if (server) server->Stop();
        globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    }

    UIWorkError* dialog() const { return SplashADSample::inst ? SplashADSample::inst->uiWorkerror.get() : nullptr; }
    bool dialogShows(int kind) const {
        return dialog() && dialog()->gameObject().activeSelf() && dialog()->type == kind;
    }
    static bool homeShown() { return GameManager::inst && UIHome::inst && UIHome::inst->shown(); }

    // Frames of `frameMs` game time until the home screen or the dialog shows; at most 20 s of wall clock.
    enum class End { Home, Dialog, Neither };
    End runToEnd(double frameMs = 1000.0 / 60) {
        const double until = tw::WebClient::WallSeconds() + 20;
        for (int frame = 0; frame < 20000 && tw::WebClient::WallSeconds() < until; ++frame) {
            if (homeShown() && (!dialog() || !dialog()->gameObject().activeSelf())) return End::Home;
            if (dialog() && dialog()->gameObject().activeSelf() && !GameRoot::failure.empty()) return End::Dialog;
            tw::WebClient::Main().waitForActivity(5);
            step(frameMs);
        }
        return End::Neither;
    }
    End start(double frameMs = 1000.0 / 60) {
        tw::SceneManager::LoadScene(0);
        return runToEnd(frameMs);
    }

    // Scene objects (with their descendants) and live components of the whole game.
    static std::pair<int, int> census() {
        int objects = 0;
        std::function<void(tw::GameObject*)> walk = [&](tw::GameObject* o) {
            ++objects;
            for (int i = 0; i < o->childCount(); ++i) walk(o->child(i));
        };
        std::vector<tw::Scene*> scenes = tw::SceneManager::LoadedScenes();
        scenes.push_back(tw::SceneManager::DontDestroyScene());
        for (tw::Scene* scene : scenes)
            if (scene)
                for (tw::GameObject* root : scene->GetRootGameObjects()) walk(root);
        return {objects, tw::World::Get().componentCount()};
    }

    std::unique_ptr<tw::test::TempDir> serverRoot;
    std::string folder;
    tw::Json packagedTable;
    std::unique_ptr<tw::content::ContentServer> server;
};

TEST_F(UpdateResilienceTest, ASlowServerCompletesAHotUpdateWhileTheManualClockRaces) {
    publishLevels(2, 2, 21);
    tw::content::ServeOptions options;
    options.latencyMs = 300;
    serve(options);
    // A second of game time per frame: a time-out on the game clock would fire at the third frame.
    ASSERT_EQ(start(1000), End::Home);
    EXPECT_EQ(GameRoot::curr_ver, 2);
    EXPECT_EQ(LevelCFG::MaxId, 21);
    EXPECT_EQ(tw::Prefs::GetInt("gamejsonver", 0), 2);
    EXPECT_FALSE(log.contains("Request timeout"));
}

TEST_F(UpdateResilienceTest, ALostDownloadFallsBackToTheNewestCopyAndTheNextStartAsksAgain) {
    publishLevels(2, 2, 21);
    serve();
    ASSERT_EQ(start(), End::Home);
    ASSERT_EQ(LevelCFG::MaxId, 21);

    // The cached V2 file is gone and the server is dead: the packaged V1 table serves, no dialog.
    ASSERT_TRUE(tw::files::RemoveFile(*appData / ("V2/" + std::string(kLevels)), nullptr));
    offline();
    restart();
    ASSERT_EQ(start(), End::Home);
    EXPECT_EQ(LevelCFG::MaxId, 20);
    EXPECT_EQ(GameRoot::curr_ver, 2);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Fallback: V2/reboot/xml/level.jsn can be neither read from the "
                                                "cache nor downloaded; using the packaged V1/reboot/xml/level.jsn"));
    EXPECT_FALSE(log.contains("报错了"));

    // With the server back the next start fetches V2 again.
    serve();
    restart();
    ASSERT_EQ(start(), End::Home);
    EXPECT_EQ(LevelCFG::MaxId, 21);
    EXPECT_TRUE(tw::files::Exists(*appData / ("V2/" + std::string(kLevels))));
}

TEST_F(UpdateResilienceTest, AnOlderCachedVersionServesBeforeThePackagedOne) {
    publishLevels(2, 2, 21);
    serve();
    ASSERT_EQ(start(), End::Home);
    publishLevels(3, 3, 22);
    restart();
    ASSERT_EQ(start(), End::Home);
    ASSERT_EQ(LevelCFG::MaxId, 22);

    ASSERT_TRUE(tw::files::RemoveFile(*appData / ("V3/" + std::string(kLevels)), nullptr));
    offline();
    restart();
    ASSERT_EQ(start(), End::Home);
    EXPECT_EQ(LevelCFG::MaxId, 21);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "using the cached V2/reboot/xml/level.jsn"));
}

TEST_F(UpdateResilienceTest, AReleaseIsAdoptedOnlyWhenVerifiedAndABadOneLeavesThePreviousInForce) {
    publishLevels(2, 2, 21);
    serve();
    ASSERT_EQ(start(), End::Home);
    ASSERT_EQ(tw::Prefs::GetInt("gamejsonver", 0), 2);
    const std::string adopted = *tw::files::ReadText(*appData / "main/game.json");

    struct Case {
        const char* what;
        std::function<void()> publish;
        std::string warning;
    };
    const Case cases[] = {
        {"a level table that fails its digest", [&] { publishLevels(3, 3, 22, std::string("other bytes")); },
         "Release HotProject 3 refused: V3/reboot/xml/level.jsn could not be downloaded and verified"},
        {"a hotres version that is not a number",
         [&] {
             tw::Json doc = tw::ParseJson(adopted);
             doc["HotProject"] = 3;
             doc["datas"]["hotres"][kLevels] = "x";
             writeConfig(tw::WriteJson(doc));
         },
         "game.json 格式错误, 不使用"},
        {"a digest that is not one",
         [&] {
             tw::Json doc = tw::ParseJson(adopted);
             doc["HotProject"] = 3;
             doc["datas"]["hotsha256"][kLevels] = 7;
             writeConfig(tw::WriteJson(doc));
         },
         "\"hotsha256\" entry \"reboot/xml/level.jsn\" is not 64 hex digits"},
    };
    for (const Case& c : cases) {
        c.publish();
        for (bool online : {true, false}) {
            online ? serve() : offline();
            restart();
            ASSERT_EQ(start(), End::Home) << c.what;
            if (online) {
                EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning)) << c.what;
            }
            // Release 2 stays in force, online and offline.
            EXPECT_EQ(tw::Prefs::GetInt("gamejsonver", 0), 2) << c.what;
            EXPECT_EQ(*tw::files::ReadText(*appData / "main/game.json"), adopted) << c.what;
            EXPECT_EQ(GameRoot::curr_ver, 2) << c.what;
            EXPECT_EQ(LevelCFG::MaxId, 21) << c.what;
        }
    }
}

TEST_F(UpdateResilienceTest, ASuccessfulRetryClosesTheDialogAndNothingIsAttachedTwice) {
    // A start once verified the package; since then its level table is gone, and release 2 is in force
    // without its V2 file: the table exists nowhere until the server answers.
    auto packaged = std::make_unique<tw::test::TempDir>();
    fs::copy(TILTWISE_PACKAGED_DATA, packaged->path(), fs::copy_options::recursive);
    auto again = [&] {
        restart();
        tw::AppFolders::setPackagedDataPath(packaged->path());
    };
    tw::AppFolders::setPackagedDataPath(packaged->path());
    ASSERT_EQ(start(), End::Home);
    publishLevels(2, 2, 21);
    serve();
    again();
    ASSERT_EQ(start(), End::Home);
    ASSERT_TRUE(tw::files::RemoveFile(*appData / ("V2/" + std::string(kLevels)), nullptr));
    ASSERT_TRUE(tw::files::RemoveFile(*packaged / ("V1/" + std::string(kLevels)), nullptr));

    // Three failed starts, each retried; the fourth gets the file.
    tw::content::ServeOptions options;
    options.fault = tw::content::Fault::NotFound;
    options.faultPath = "V2";
    options.faultTimes = 3;
    serve(options);
    again();
    ASSERT_EQ(start(), End::Dialog);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(dialogShows(1)) << attempt;
        EXPECT_TRUE(dialog()->btnTry->gameObject().activeSelf());
        dialog()->OnTry();
        EXPECT_EQ(dialog()->txt->text, "Connecting ...");
        // A second press while the retry runs starts nothing more.
        dialog()->OnTry();
        ASSERT_EQ(runToEnd(), attempt < 3 ? End::Dialog : End::Home) << attempt;
    }
    EXPECT_EQ(log.count("开始加载本地资源。"), 4);
    EXPECT_FALSE(dialog()->gameObject().activeSelf()) << "a successful retry closes the dialog";
    EXPECT_EQ(LevelCFG::MaxId, 21);
    EXPECT_TRUE(GameRoot::failure.empty());

    // A retry after the game started tears nothing down.
    GameManager* running = GameManager::inst;
    dialog()->Show(1);
    dialog()->OnTry();
    run(500);
    EXPECT_EQ(GameManager::inst, running);
    EXPECT_FALSE(dialog()->gameObject().activeSelf());
    EXPECT_EQ(log.count("开始加载本地资源。"), 4);
    const auto retried = census();

    // A start that never failed has exactly as many objects and components.
    again();
    ASSERT_EQ(start(), End::Home);
    run(500);
    EXPECT_EQ(census(), retried);
}

TEST_F(UpdateResilienceTest, DamagedPackagedDataShowsItsOwnMessageAndIsCheckedOncePerInstall) {
    auto packaged = std::make_unique<tw::test::TempDir>();
    fs::copy(TILTWISE_PACKAGED_DATA, packaged->path(), fs::copy_options::recursive);
    auto again = [&] {
        restart();
        tw::AppFolders::setPackagedDataPath(packaged->path());
    };
    tw::AppFolders::setPackagedDataPath(packaged->path());
    const std::string table = *packaged / ("V1/" + std::string(kLevels));
    const auto good = *tw::files::ReadAll(table);
    auto bad = good;
    bad.back() ^= 0x01;
    ASSERT_TRUE(tw::files::WriteAtomic(table, bad));

    ASSERT_EQ(start(), End::Dialog);
    EXPECT_TRUE(dialogShows(4));
    EXPECT_EQ(dialog()->txt->text, "The game's data is damaged.\nPlease reinstall the game.");
    EXPECT_FALSE(dialog()->btnTry->gameObject().activeSelf());
    EXPECT_NE(GameRoot::failure.find("V1/reboot/xml/level.jsn fails its SHA-256 check"), std::string::npos)
        << GameRoot::failure;
    EXPECT_EQ(GameManager::inst, nullptr);

    // Repaired (reinstalled): checked once, then never again until the package changes.
    ASSERT_TRUE(tw::files::WriteAtomic(table, good));
    for (bool firstStart : {true, false}) {
        again();
        ASSERT_EQ(start(), End::Home);
        EXPECT_EQ(log.contains("Packaged data checked"), firstStart);
    }
    // An app update brings other packaged data: it is checked again.
    tw::Json doc = tw::ParseJson(*tw::files::ReadText(*packaged / "game.json"));
    doc["HotProject"] = 5;
    ASSERT_TRUE(tw::files::WriteAtomic(*packaged / "game.json", tw::WriteJson(doc)));
    again();
    ASSERT_EQ(start(), End::Home);
    EXPECT_TRUE(log.contains("Packaged data checked"));
}

} // namespace
