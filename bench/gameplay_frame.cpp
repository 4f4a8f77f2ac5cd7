// Frame cost while the autopilot plays (the game's modules, headless: null renderer, loopback audio), as a share of a
// 60 Hz frame's 16.67 ms budget (goal: under 2%), and the peak resident memory of the process (goal: under 64 MB).
#include "app/AutoPilot.h"
#include "app/ComponentCatalog.h"
#include "app/SdkNames.h"
#include "boot/GameJsonMain.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/Functions.h"

#include "HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sys/resource.h>

namespace {

void BM_PlayingFrame(benchmark::State& state) {
    tw::Log::SetConsole(false);
    // The process id in the name keeps benchmark processes running at the same time out of each
    // other's data.
    auto appData = std::filesystem::temp_directory_path() / ("tiltwise-bench-" + std::to_string(::getpid()));
    // Both folders are set before HeadlessGame is built, because its constructor already loads the
    // record.
    tw::AppFolders::setAppDataPath(appData.string());
    tw::AppFolders::setPackagedDataPath(TILTWISE_BENCH_PACKAGED);
    // Declared outside the block because HeadlessGame keeps a reference to it and must be
    // destroyed first.
    tw::ManualClock clock;
    {
        HeadlessGame headless(clock, TILTWISE_BENCH_PACKAGED, TILTWISE_BENCH_SOURCE);
        tw::Engine& engine = headless.engine;
        tw::GameObject* host = tw::GameObject::Create("game");
        host->AddComponent<GameManager>();
        auto* pilot = host->AddComponent<AutoPilot>();
        pilot->quitWhenDone = false;
        // Into play before measuring.
        for (int i = 0; i < 120; ++i) {
            // 120 steps of 1/60 s make two seconds of game time.
            clock.advance(1.0 / 60);
            engine.tick();
        }
        double seconds = 0;
        long frames = 0;
        for (auto _ : state) {
            clock.advance(1.0 / 60);
            // Only the engine's tick is timed here; the benchmark's own time per iteration also
            // includes the clock step and these time readings.
            auto t0 = std::chrono::steady_clock::now();
            engine.tick();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++frames;
        }
        state.counters["frame_us"] = seconds / frames * 1e6;
        // Mean frame time over the frame budget: 100 µs per frame gives 0.0001 * 60 * 100 = 0.6
        // percent.
        state.counters["budget_share_pct"] = seconds / frames / (1.0 / 60) * 100.0;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Linux reports ru_maxrss in kilobytes. It is the peak of the whole process, so loading
        // and the warm-up count too.
        state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
    }
    // Runs after the block has destroyed the game, so the folder is no longer in use by it.
    std::filesystem::remove_all(appData);
}
// A fixed count skips the search for an iteration count, so every run measures the same 3000 / 60
// = 50 seconds of play.
BENCHMARK(BM_PlayingFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
