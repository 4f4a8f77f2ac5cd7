/*
 * Starts the real game headless from its first scene and checks what a start leaves behind: log
 * lines, scenes, singletons, level table, error dialog and loading bar. The tests set the content
 * server root before scene 0 loads, mostly to a closed port so that the packaged data has to
 * serve, and one test runs a small server with a newer release. They then step frames until a
 * condition holds and read the captured log and the static instances. Where a test starts the game
 * twice, restart() comes between the starts.
 */
#include "../resources/DataFiles.h"
#include "boot/GameMain.h"
#include "boot/GameRoot.h"
#include "boot/RebootManager.h"
#include "boot/SplashADSample.h"
#include "boot/UILoader.h"
#include "boot/UIWorkError.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Prefs.h"
#include "platform/io/Sha256.h"
#include "platform/json/Json.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/tasks/Time.h"
#include "progress/UserDataManager.h"
#include "resources/AsyncLoader.h"
#include "resources/AtlasManager.h"
#include "resources/Functions.h"
#include "resources/Language.h"
#include "resources/globalMain.h"
#include "services/SoundManager.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/TableServer.h"
#include "support/WholeGameFixture.h"
#include "ui/UIHome.h"
#include "ui/UIManager.h"

namespace {

using tw::LogLevel;

// The real game from its first scene, headless, on the packaged data folder the build makes.
class WholeStartTest : public tw::test::WholeGameFixture {
protected:
    // Opens the first scene and runs until the level controller has shown the home screen.
    void start() {
        tw::SceneManager::LoadScene(0);
        // The instances are null in the early frames, so each is tested before it is used. Waiting
        // for mapRoot as well means the level's maze has arrived, not just the home panel.
        ASSERT_TRUE(runUntil(
            [] { return GameManager::inst && GameManager::inst->mapRoot && UIHome::inst && UIHome::inst->shown(); },
            3000, 1000.0 / 60))
            << "the start did not reach the home screen";
    }
};

TEST_F(WholeStartTest, FromThePackagedDataEveryStepOfTheStartComesInOrder) {
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    start();
    const char* sequence[] = {
        "游戏开始,需要热更版本号,当前变量版本:0",
        "根据版本号加载Hot , ver :-1 , curr_ver : -1 , buildver : 1",
        "--gamejsonMain-666-",
        "开始加载本地资源。",
        "<color=#d9f5d6>RebootManager -> </color>资源已经全部下载 ,开始初始化处理 , 总共:7个 , 开始初始化资源 .",
        "<color=#BACFB8>RebootManager -> </color>当前正在处理第: 0 个: reboot/xml/language/lang/en.jsn",
        "<color=#BACFB8>RebootManager -> </color>当前正在处理第: 6 个: reboot/ui/uimain.ui",
        "init uimain - need",
        "<color=#d9f5d6>RebootManager -> </color> 所有资源 (7个) 处理完毕.",
        "Splash关闭开始初始化InputManager。",
        "GameMain 加载完毕。",
    };
    // Index of the last line found. Each search begins there, so a line that was logged too early
    // is not accepted.
    int at = 0;
    for (const char* line : sequence) {
        int found = log.find(line, at);
        EXPECT_GE(found, at) << "missing or out of order: " << line;
        // A missing line leaves the position alone: it costs one failure, and the lines after it
        // are still checked against the last good position.
        if (found >= 0) at = found;
    }
    EXPECT_TRUE(log.contains("SplashAD is cLosed!"));
    // bfinish is 0 while the splash is up, 1 once its close is asked for and -1 after the close
    // has run.
    EXPECT_EQ(SplashADSample::inst->bfinish, -1);
    EXPECT_EQ(tw::SceneManager::GetSceneByBuildIndex(0), nullptr);
    EXPECT_EQ(tw::SceneManager::GetActiveScene()->name(), "main");
    EXPECT_NE(AsyncLoader::inst, nullptr);
    EXPECT_NE(AtlasManager::inst, nullptr);
    EXPECT_NE(SoundManager::inst, nullptr);
    EXPECT_NE(UIManager::inst, nullptr);
    EXPECT_EQ(RebootManager::inst->allCount, 7);
    EXPECT_GE(LevelCFG::MaxId, 20);
    EXPECT_EQ(Language::GetLang(1040), "Level");
    // The unreachable server must not raise an error: a failed fetch of the remote configuration
    // is logged as a warning, so an offline start stays free of error lines.
    for (auto& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(WholeStartTest, TheSplashCoversTheScenesFromItsStartToItsClose) {
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    EXPECT_FALSE(tw::Renderer::scenesCovered());
    tw::SceneManager::LoadScene(0);
    step();
    EXPECT_TRUE(tw::Renderer::scenesCovered()) << "the splash is up";
    // The wait has to end in the frame that asks for the close, because the single step after it
    // is the one expected to carry the close out.
    ASSERT_TRUE(runUntil([] { return SplashADSample::inst && SplashADSample::inst->bfinish == 1; }, 3000));
    EXPECT_TRUE(tw::Renderer::scenesCovered()) << "the close is asked for, the panel still shows";
    step();
    EXPECT_EQ(SplashADSample::inst->bfinish, -1);
    EXPECT_FALSE(tw::Renderer::scenesCovered()) << "the frame of the close draws the scenes again";
}

TEST_F(WholeStartTest, ANewerLevelTableOnTheServerIsDownloadedCachedAndUsedAndTheNextStartNeedsNoServer) {
    // A release one version on: the level table changed (a 21st level, a copy of the first).
    auto packagedJson = tw::ParseJson(*tw::files::ReadText(std::string(TILTWISE_PACKAGED_DATA) + "/game.json"));
    packagedJson["HotProject"] = 2;
    // This number also names the folder the file is fetched from and cached in: version 2 is
    // V2/reboot/xml/level.jsn on the server and in the app data.
    packagedJson["datas"]["hotres"]["reboot/xml/level.jsn"] = 2;
    auto table = tw::ParseJson(
        Functions::GetJsonByJsn(*tw::files::ReadAll(std::string(TILTWISE_PACKAGED_DATA) + "/V1/reboot/xml/level.jsn")));
    tw::Json extra = table[0];
    // The id is computed before the push: with 20 packaged levels the copy gets id 21, which is
    // also the table's size afterwards and so the MaxId expected below.
    extra["id"] = static_cast<int>(table.size()) + 1;
    table.push_back(extra);
    auto jsn = tw::test::MakeJsn(tw::WriteJson(table));
    // The release lists the new version's digest, as a published one does.
    packagedJson["datas"]["hotsha256"]["reboot/xml/level.jsn"] = tw::sha256::Hex(jsn);
    tw::test::TableServer server;
    server.put("/game/tiltwise/res/zh_window/game.json", tw::WriteJson(packagedJson));
    server.put("/game/tiltwise/res/zh_window/V2/reboot/xml/level.jsn", std::string(jsn.begin(), jsn.end()));
    globalMain::SetContentServerRoot(server.root());

    start();
    EXPECT_EQ(GameRoot::curr_ver, 2);
    EXPECT_EQ(LevelCFG::MaxId, static_cast<int>(table.size()));
    // Compares the encoded bytes, the same ones the digest was taken over, so the cache must hold
    // the download unaltered.
    EXPECT_EQ(tw::files::ReadAll(*appData / "V2/reboot/xml/level.jsn"), jsn);
    EXPECT_TRUE(tw::files::Exists(*appData / "main/game.json"));

    server.stop();
    restart();
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    start();
    EXPECT_EQ(GameRoot::curr_ver, 2);
    EXPECT_EQ(LevelCFG::MaxId, static_cast<int>(table.size()));
    // The warning proves that this start did ask the dead server for its configuration; the level
    // table itself came from the cache, so no asset download failed.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Http获取远程文件失败: "));
    EXPECT_FALSE(log.contains("AssetsLoader下载CDN Asset错误"));
}

TEST_F(WholeStartTest, AStartLevelOpensFirstAndLeavesThePlayerRecordAlone) {
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    struct Case {
        int level;
        int opened;
        const char* warning;
    };
    // Level 7 is in the table and opens as asked. Level 99 lies past the end, so the last level,
    // 20, opens with a warning.
    for (const Case& c :
         {Case{7, 7, nullptr}, Case{99, 20, "Start level 99 is not in the level table; playing level 20"}}) {
        GameManager::startLevel = c.level;
        start();
        // startLevel is static and would outlive this start, so it is cleared before the checks,
        // which could end the test early.
        GameManager::startLevel = 0;
        EXPECT_EQ(GameManager::inst->lastlv, c.opened);
        EXPECT_EQ(UserDataManager::inst->userData().lv, 1);
        if (c.warning) {
            EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning));
        }
        restart();
    }
}

TEST_F(WholeStartTest, APackagedManifestWithoutABootResourceShowsTheDamagedDataMessageWithoutRetry) {
    // A packaged manifest without the sound package.
    auto packaged = std::make_unique<tw::test::TempDir>();
    std::filesystem::copy(TILTWISE_PACKAGED_DATA, packaged->path(), std::filesystem::copy_options::recursive);
    auto doc = tw::ParseJson(*tw::files::ReadText(*packaged / "game.json"));
    // Just the version entry goes; the sound file stays in the copied folder. The failure
    // therefore comes from the manifest, not from a file that cannot be read.
    doc["datas"]["hotres"].erase("reboot/sounds/comm.sds");
    tw::files::WriteAtomic(*packaged / "game.json", tw::WriteJson(doc));
    tw::AppFolders::setPackagedDataPath(packaged->path());
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));

    tw::SceneManager::LoadScene(0);
    ASSERT_TRUE(runUntil([&] { return log.contains("报错了4"); }, 600, 50));
    EXPECT_TRUE(log.contains(LogLevel::Error, "StreamResDict不包含这个stream资源信息：reboot/sounds/comm.sds,"));
    EXPECT_FALSE(log.contains("所有资源 (7个) 处理完毕."));
    // Runs on after the error to show that the start stays stopped: no level controller appears
    // and the splash is not asked to close.
    run(2000);
    EXPECT_EQ(GameManager::inst, nullptr);
    EXPECT_EQ(SplashADSample::inst->bfinish, 0);
    UIWorkError* dialog = SplashADSample::inst->uiWorkerror.get();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_EQ(dialog->type, 4);
    // The text table never loaded, so its English words stand in.
    EXPECT_EQ(dialog->txt->text, "The game's data is damaged.\nPlease reinstall the game.");
    EXPECT_FALSE(dialog->btnTry->gameObject().activeSelf()) << "no Retry that cannot help";
    EXPECT_EQ(GameRoot::failure, "the packaged manifest does not list the boot resource reboot/sounds/comm.sds");
}

TEST_F(WholeStartTest, OnAFirstInstallTheBarFirstMovesInTheSixthFrame) {
    // Each wait on local files costs a frame: the boot configuration's three copies are read together, and the
    // packaged data check reads beside the loads, so from the first scene the bar's first 10 ms cycle ends in
    // the sixth frame (configuration, server, player record, main scene, loads, the cycle).
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    tw::SceneManager::LoadScene(0);
    int frames = 0;
    // Steps one frame at a time to get an exact count; the bound of 60 turns a bar that never
    // moves into a failed comparison instead of an endless loop.
    while (frames < 60 && !(UILoader::inst && UILoader::inst->value() > 0.f)) {
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    // The packaged data check runs beside the loads and may end after the bar first moves, so its
    // log line is looked for once the home screen is up.
    ASSERT_TRUE(runUntil([] { return GameManager::inst && UIHome::inst && UIHome::inst->shown(); }, 3000));
    EXPECT_TRUE(log.contains("Packaged data checked: every boot resource matches its digest"));
}

// Records the loading bar's value whenever it changes, and whether a boot resource was handed out yet.
class BarWatch : public tw::Component {
public:
    struct Sample {
        double time;
        float value;
        // True if the first resource's handler line was already in the log when the bar took this
        // value.
        bool handedOut;
    };
    std::vector<Sample> samples;
    // Borrowed from the fixture. It must be set before the bar first changes, since the listener
    // uses it unchecked.
    const tw::LogCapture* log = nullptr;
    // Every value the bar is set to, as it is set.
    void Update() override {
        // Tries again each frame until the bar exists, then subscribes once; a second listener
        // would record each value twice.
        if (listening_ || !UILoader::inst || !UILoader::inst->prog) return;
        listening_ = true;
        // A listener catches each change even when several fall in one frame, which polling in
        // Update would miss. It captures this, so the component has to live as long as the bar can
        // change.
        UILoader::inst->prog->onValueChanged.AddListener([this](float v) {
            samples.push_back({tw::Time::unscaledTime(), v, log->contains("当前正在处理第: 0 个")});
        });
    }
    bool listening_ = false;
};

TEST_F(WholeStartTest, TheBarClimbsInSevenStepsOfAtLeastTenMillisecondsBeforeAnyHandlerRuns) {
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    tw::GameObject* watcher = tw::GameObject::Create("bar watch");
    // The watcher is made before the first scene loads and has to survive the change to the main
    // scene.
    watcher->DontDestroyOnLoad();
    auto* watch = watcher->AddComponent<BarWatch>();
    watch->log = &log;
    tw::SceneManager::LoadScene(0);
    // Small frames, so that the 10 ms cycles show one by one.
    ASSERT_TRUE(runUntil([] { return GameManager::inst != nullptr; }, 6000, 2.0));
    std::vector<BarWatch::Sample> steps;
    // Leaves out the final jump to 1, which is checked separately at the end; the seven load steps
    // stop at 0.8.
    for (auto& s : watch->samples)
        if (s.value < 0.99f) steps.push_back(s);
    ASSERT_EQ(steps.size(), 7u);
    for (size_t k = 0; k < steps.size(); ++k) {
        // Seven equal shares of 0.8: about 0.114 after the first step, 0.229 after the second and
        // 0.8 after the seventh.
        EXPECT_NEAR(steps[k].value, 0.8f / 7.f * static_cast<float>(k + 1), 1e-5f) << k;
        EXPECT_FALSE(steps[k].handedOut) << k;
        if (k > 0) {
            // Times are in seconds. At 2 ms a frame a 10 ms cycle spans five frames, and the tiny
            // allowance absorbs rounding in the summed frame times.
            EXPECT_GE(steps[k].time - steps[k - 1].time, 0.010 - 1e-9) << k;
        }
    }
    EXPECT_NEAR(watch->samples.back().value, 1.f, 1e-6f);
}

} // namespace
