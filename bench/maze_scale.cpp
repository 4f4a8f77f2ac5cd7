// What a large maze costs, with the game's own modules headless (null renderer, loopback audio) and the autopilot
// at the wheel, on levels built by the content tool in this run:
//   level 1  the repository's first level;
//   level 2  the same level in the middle of a 201 x 201 maze: the ball rolls the same route, the rest only exists;
//   level 3  a 201 x 201 maze whose goal lies 150 cells from the start, with three stars off the way.
// Counters: "frame_ratio" (median frame while rolling on level 2 over level 1, goal at most 2), "first_frame_ms"
// (the frame after level 2's maze arrived, goal under 8), "load_frame_ms" (the frame it arrived in),
// "far_stars"/"far_star_count" and "far_goal" (1 when level 3 was won). Frames are timed in the thread's own
// processor time, so that other work on the machine does not count.
#include "app/AutoPilot.h"
#include "app/ComponentCatalog.h"
#include "app/SdkNames.h"
#include "boot/GameJsonMain.h"
#include "content/Build.h"
#include "content/Manifest.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/Functions.h"

#include "BigMaze.h"
#include "HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The three levels, built as the game ships them.
void buildLevels(const fs::path& src, const fs::path& out) {
    write(src / "content.json", R"({"resources": [
        {"kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn",
         "models": "reboot/levels/maze_{id}.maze"}]})");
    const std::string first = *tw::files::ReadText(std::string(TILTWISE_BENCH_SOURCE) + "/levels/01.txt");
    write(src / "levels/01.txt", first);
    write(src / "levels/02.txt", tw::test::MazeAround(first, 201));
    write(src / "levels/03.txt", tw::test::FarGoalMaze());
    tw::content::ContentBuild build = tw::content::BuildContent(src, nullptr);
    tw::content::WriteResourceFolder(out, tw::content::ManifestOf(build), build.resources);
}

// The middle of the frames' times: a frame the machine interrupted does not move it.
double median(std::vector<double> ms) {
    if (ms.empty()) return 0;
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

void BM_LargeMaze(benchmark::State& state) {
    tw::Log::SetConsole(false);
    const fs::path work = fs::temp_directory_path() / ("tiltwise-maze-scale-" + std::to_string(::getpid()));
    const fs::path packaged = work / "packaged";
    buildLevels(work / "content", packaged);
    tw::AppFolders::setAppDataPath((work / "app").string());
    tw::AppFolders::setPackagedDataPath(packaged.string());
    tw::ManualClock clock;
    std::map<int, std::vector<double>> rolling; // frame times by level
    double loadFrameMs = 0, firstFrameMs = 0;
    int farStars = 0, farStarCount = 0, farWon = 0;
    for (auto _ : state) {
        HeadlessGame headless(clock, packaged.string(), TILTWISE_BENCH_SOURCE);
        tw::Engine& engine = headless.engine;
        tw::GameObject* host = tw::GameObject::Create("game");
        GameManager* game = host->AddComponent<GameManager>();
        auto* pilot = host->AddComponent<AutoPilot>();
        pilot->quitWhenDone = false;
        pilot->onLevel = [&](const AutoPilot::LevelResult& r, const std::string&) {
            if (r.level != 3 || !r.won) return;
            farWon = 1;
            farStars = r.stars;
            farStarCount = r.starsInLevel;
        };
        const tw::GameObject* maze = nullptr;
        bool timeNext = false;
        // Three levels, the far one some seven minutes of game time.
        for (long frame = 0; frame < 60L * 60 * 12 && pilot->roundsDone() == 0; ++frame) {
            clock.advance(1.0 / 60);
            const int level = game->lastlv;
            const bool wasRolling = game->GameStat == 2;
            const double t0 = threadMs();
            engine.tick();
            const double ms = threadMs() - t0;
            if (wasRolling && game->GameStat == 2) rolling[level].push_back(ms);
            if (timeNext) {
                firstFrameMs = ms;
                timeNext = false;
            }
            if (game->mapRoot.get() != maze) {
                maze = game->mapRoot.get();
                if (maze && game->lastlv == 2) {
                    loadFrameMs = ms;
                    timeNext = true;
                }
            }
        }
        tw::SceneManager::UnloadAll();
    }
    const double small = median(rolling[1]), large = median(rolling[2]);
    state.counters["level1_frame_us"] = small * 1e3;
    state.counters["large_frame_us"] = large * 1e3;
    state.counters["frame_ratio"] = small > 0 ? large / small : 0;
    state.counters["load_frame_ms"] = loadFrameMs;
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["far_stars"] = farStars;
    state.counters["far_star_count"] = farStarCount;
    state.counters["far_goal"] = farWon;
    fs::remove_all(work);
}
BENCHMARK(BM_LargeMaze)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
