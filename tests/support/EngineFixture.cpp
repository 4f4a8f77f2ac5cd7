/*
 * Builds a headless engine for each test and moves it by hand: step advances the manual clock and
 * ticks once, while run and runUntil repeat it for a time span or until a condition holds.
 * Folders, prefs and web limits are process-wide state, so SetUp points the folders at fresh data
 * and TearDown undoes the rest around destroying the engine and its modules.
 */
#include "support/EngineFixture.h"

#include "app/SdkNames.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Prefs.h"
#include "platform/io/Web.h"
#include "progress/UserDataManager.h"

#include <algorithm>
#include <filesystem>
#include <random>

namespace tw::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base =
        std::filesystem::temp_directory_path() / ("tiltwise-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(base);
    path_ = base.string();
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> FilesBelow(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing root sets ec at construction, which ends the loop before the first entry and gives
    // an empty list.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

void EngineFixture::SetUp() {
    Log::SetConsole(false);
    appData = std::make_unique<TempDir>();
    AppFolders::setAppDataPath(appData->path());
    AppFolders::setPackagedDataPath(TILTWISE_PACKAGED_DATA);
    Prefs::Reload();
    // The loop's input, web and native messages (with a fresh simulated SDK, so nothing queued by an earlier
    // test reaches this one); tests add the other modules they need themselves.
    ModuleOptions options;
    // The modules and the engine share this one clock, so a step moves both together.
    options.clock = &clock;
    options.modules = Modules::Events | Modules::Web | Modules::NativeMessages;
    SimulatedSdk::SetGameNames(GameSdkNames());
    modules = std::make_unique<StandardModules>(options);
    events = modules->events();
    engine = std::make_unique<Engine>(clock);
    modules->attach(*engine);
    SceneManager::Register(0, "splash", nullptr);
    SceneManager::Register(1, "main", nullptr);
    SceneManager::LoadScene(0);
}

void EngineFixture::TearDown() {
    WebClient::Main().setLimits({});
    // The engine goes before the modules attached to it; events only borrows from modules, so it
    // is nulled before they go.
    engine.reset();
    events = nullptr;
    modules.reset();
    Prefs::Reload();
    appData.reset();
}

void EngineFixture::step(double ms) {
    clock.advanceMs(ms);
    engine->tick();
}

void EngineFixture::run(double ms, double frameMs) {
    // The tolerance absorbs rounding in the sum, which could otherwise add a frame. Time is
    // rounded up to whole frames: run(20) at the default rate makes two, about 33.3 ms.
    for (double t = 0; t + 1e-9 < ms; t += frameMs) step(frameMs);
}

bool EngineFixture::runUntil(const std::function<bool()>& condition, int maxFrames, double frameMs) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        WebClient::Main().waitForActivity(5);
        step(frameMs);
    }
    // The last step may have met the condition, so it is checked once more.
    return condition();
}

UserData EngineFixture::loadRecordFrom(const std::string& folder) {
    AppFolders::setAppDataPath(folder);
    UserData read;
    {
        UserDataManager records;
        auto task = records.InitUserDataManager();
        // Not fatal, so the app data path is put back below even when loading fails.
        EXPECT_TRUE(runUntil([&] { return task.done(); })) << "the record did not load";
        read = records.userData();
    }
    AppFolders::setAppDataPath(appData->path());
    return read;
}

} // namespace tw::test
