#include "app/AutoPilot.h"
#include "../resources/DataFiles.h"
#include "app/AutoPilotMap.h"
#include "content/Build.h"
#include "content/Manifest.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "platform/core/GameObject.h"
#include "platform/package/ModelExtras.h"
#include "platform/physics/PhysicsWorld.h"
#include "progress/UserDataManager.h"
#include "support/BigMaze.h"
#include "support/GameplayFixture.h"

#include <filesystem>
#include <iostream>

namespace {

class AutoPilotTest : public tw::test::GameplayFixture {
protected:
    // A content folder of the given levels (1, 2, ...), built by the content tool and played from now on.
    void playLevels(const std::vector<std::string>& levels) {
        const std::string src = built.path() + "/content", out = built.path() + "/packaged";
        tw::test::WriteFile(src + "/content.json", R"({"resources": [
            {"kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn",
             "models": "reboot/levels/maze_{id}.maze"}]})");
        std::filesystem::create_directories(src + "/levels");
        for (size_t i = 0; i < levels.size(); ++i)
            tw::test::WriteFile(src + "/levels/" + (i < 9 ? "0" : "") + std::to_string(i + 1) + ".txt", levels[i]);
        tw::content::ContentBuild build = tw::content::BuildContent(src, nullptr);
        tw::content::WriteResourceFolder(out, tw::content::ManifestOf(build), build.resources);
        useLevelsOf(out);
    }
    AutoPilot* addPilot() {
        auto* pilot = host->AddComponent<AutoPilot>();
        pilot->quitWhenDone = false;
        pilot->onLevel = [&](const AutoPilot::LevelResult& r, const std::string& line) {
            results.push_back(r);
            std::cout << line << std::endl;
        };
        return pilot;
    }

    tw::test::TempDir built;
    std::vector<AutoPilot::LevelResult> results;
};

TEST_F(AutoPilotTest, WinsEveryLevelThroughThePhysicsCollectingEveryStar) {
    startGame();
    addPilot();
    const int levels = LevelCFG::MaxId;
    ASSERT_GE(levels, 20);
    run(1000.0 * 60 * 12, 1000.0 / 60); // twelve minutes of game time at most
    int wins = 0;
    for (auto& r : results) {
        if (!r.won) continue;
        ++wins;
        EXPECT_EQ(r.stars, r.starsInLevel) << "level " << r.level;
    }
    EXPECT_EQ(wins, levels);
    auto& data = UserDataManager::inst->userData();
    EXPECT_EQ(data.lv, levels + 1);
    ASSERT_GE(static_cast<int>(data.levelpass.size()), levels);
    for (int id = 1; id <= levels; ++id)
        EXPECT_EQ(data.levelpass[id - 1], static_cast<int>(LevelCFG::XMLS[id].stars.size())) << "level " << id;
}

// The whole maze is planned, not a window round the start: a 201 x 201 maze whose goal lies 150 cells away is won
// with every star, and the pilot has nothing to complain about on the way.
TEST_F(AutoPilotTest, WinsALargeMazeWithAFarGoalCollectingEveryStar) {
    playLevels({tw::test::FarGoalMaze()});
    startGame();
    addPilot()->levelsToPlay = 1;
    ASSERT_TRUE(runUntil([&] { return !results.empty() && results.back().won; }, 60 * 60 * 12));
    EXPECT_EQ(results.back().stars, 3);
    EXPECT_EQ(results.back().starsInLevel, 3);
    EXPECT_FALSE(log.contains(tw::LogLevel::Error, "Autopilot"));
}

// A maze the pilot cannot play (no way to the goal; a grid too large to plan over) is reported once, not every
// frame, and the pilot waits for another.
TEST_F(AutoPilotTest, AMazeThePilotCannotPlayIsReportedOnce) {
    const std::vector<std::string> huge(1025, std::string(1024, '.'));
    const struct {
        const char* fault;
        tw::Json grid;
        const char* why;
    } cases[] = {
        {"walled off", tw::Json::array({"#######", "#S.#.D#", "#######"}), "no route"},
        {"too large", tw::Json(huge), "more than"},
    };
    playLevels({"title: t\ntheme: ice\n---\n#######\n#S...D#\n#######\n"});
    startGame();
    addPilot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        log.clear();
        // The maze's own grid, as the pilot will read it, changed before it looks.
        GameManager::inst->BackMain(false, 1);
        ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->GameStat == 1; }));
        auto* extras = GameManager::inst->mapRoot->GetComponentInChildren<tw::ModelExtras>();
        ASSERT_NE(extras, nullptr);
        ASSERT_TRUE(extras->extras.contains("grid"));
        extras->extras["grid"] = c.grid;
        run(1000.0 * 10);
        EXPECT_EQ(log.count("Autopilot: stuck on level 1"), 1);
        EXPECT_TRUE(log.contains(c.why));
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(GameManager::inst->GameStat, 1) << "the level should not have been started";
    }
}

// A model without its grid is read by casting rays over the whole of it: the same cells as the grid says.
TEST_F(AutoPilotTest, TheRayCastMapOfAModelReadsTheCellsOfItsGrid) {
    playLevels({"title: t\ntheme: lava\n---\n"
                "#########\n"
                "#*..o...#\n"
                "#.#.o.#.#\n"
                "#.#...#D#\n"
                "#S..oo..#\n"
                "#########\n"});
    startGame();
    tw::GameObject& maze = *GameManager::inst->mapRoot;
    const glm::vec3 start = GameManager::inst->xml->origin;
    std::string why;
    std::optional<MazeMap> grid = ReadMazeMap(maze, start, tw::PhysicsWorld::Current(), why);
    ASSERT_TRUE(grid) << why;
    maze.GetComponentInChildren<tw::ModelExtras>()->extras.erase("grid");
    std::optional<MazeMap> rays = ReadMazeMap(maze, start, tw::PhysicsWorld::Current(), why);
    ASSERT_TRUE(rays) << why;
    EXPECT_EQ(rays->frame.get(), &maze);
    EXPECT_GE(rays->grid.rows(), grid->grid.rows());
    EXPECT_GE(rays->grid.columns(), grid->grid.columns());
    int walls = 0, holes = 0;
    for (int r = 0; r < grid->grid.rows(); ++r)
        for (int c = 0; c < grid->grid.columns(); ++c) {
            const glm::vec3 world = grid->frame->transform().TransformPoint(grid->grid.centre({r, c}));
            const CellPos there = rays->grid.cellAt(maze.transform().InverseTransformPoint(world));
            EXPECT_EQ(rays->grid.at(there), grid->grid.at({r, c})) << "row " << r << ", column " << c;
            walls += grid->grid.at({r, c}) == MazeCell::Wall;
            holes += grid->grid.at({r, c}) == MazeCell::Hole;
        }
    EXPECT_GT(walls, 20);
    EXPECT_EQ(holes, 4);
}

} // namespace
