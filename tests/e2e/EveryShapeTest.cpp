// The game process on the screen shapes players have (tall phones, a tablet, a landscape browser), each level
// of the shipped table checked by the game itself (--check-view): every star, the goal and the ball's start
// show on screen and clear of the in-game display's controls, read from its camera and screens.
#include "platform/io/Files.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include <cstdio>
#include <set>
#include <sys/wait.h>

namespace tw {
namespace {

// Twenty levels on a slow (sanitised) build take a few seconds.
constexpr int kShapeSilenceMs = 60000;
constexpr int kShippedLevels = 20;

struct ShapeRun {
    std::vector<std::string> clear;
    std::vector<std::string> faults;
    std::set<int> levels;
    int status = -1;
};

ShapeRun checkShape(const std::vector<std::string>& shapeArgs, const test::TempDir& app) {
    std::vector<std::string> args = {TILTWISE_GAME,
                                     "--headless",
                                     "--check-view",
                                     "--app-data",
                                     app.path(),
                                     "--content-server",
                                     "http://127.0.0.1:" + std::to_string(test::ClosedPort())};
    args.insert(args.end(), shapeArgs.begin(), shapeArgs.end());
    test::ChildProcess child(args, app.path() + "/child.stderr", kShapeSilenceMs);
    ShapeRun run;
    if (!child.started()) return run;
    for (;;) {
        bool timedOut = false;
        auto line = child.readLine(timedOut);
        if (!line) break;
        int level = 0;
        if (std::sscanf(line->c_str(), "View check: level %d", &level) != 1) continue;
        run.levels.insert(level);
        (line->ends_with(": clear") ? run.clear : run.faults).push_back(*line);
    }
    run.status = child.reap();
    return run;
}

TEST(EveryShape, EveryLevelShowsItsStarsGoalAndBallClearOfTheControls) {
    struct Shape {
        const char* window;
        int width, height;
    } shapes[] = {
        {"1080x2400", 1080, 2400}, {"720x1280", 720, 1280}, {"1536x2048", 1536, 2048}, {"1920x1080", 1920, 1080}};
    for (const Shape& shape : shapes) {
        test::TempDir app;
        ShapeRun run = checkShape({"--window", shape.window}, app);
        const std::string at = " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height) + ": ";
        for (const std::string& line : run.faults) ADD_FAILURE() << line;
        EXPECT_EQ(static_cast<int>(run.levels.size()), kShippedLevels) << shape.window;
        EXPECT_EQ(static_cast<int>(run.clear.size()), kShippedLevels) << shape.window;
        if (!run.clear.empty()) {
            EXPECT_NE(run.clear.front().find(at), std::string::npos) << run.clear.front();
        }
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
            << shape.window << ": " << files::ReadText(app.path() + "/child.stderr").value_or("");
    }
}

// A notch and rounded corners (the safe area) push the controls inwards; the maze still shows clear of them.
TEST(EveryShape, ANotchedPhoneStillShowsEveryLevelClear) {
    test::TempDir app;
    ShapeRun run = checkShape({"--window", "1080x2400", "--safe-insets", "0", "130", "0", "90"}, app);
    for (const std::string& line : run.faults) ADD_FAILURE() << line;
    EXPECT_EQ(static_cast<int>(run.clear.size()), kShippedLevels);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
}

TEST(EveryShape, AWindowShapeThatIsNotWidthByHeightIsRefused) {
    for (const char* bad : {"1080", "1080x", "x2400", "1080*2400", "1080x2400x3", "10x2400", "1080x99999"}) {
        test::TempDir app;
        ShapeRun run = checkShape({"--window", bad}, app);
        EXPECT_TRUE(run.levels.empty()) << bad;
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << bad;
    }
}

} // namespace
} // namespace tw
