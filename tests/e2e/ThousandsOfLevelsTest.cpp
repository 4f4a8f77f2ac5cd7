// Ten thousand levels: the content folder of the repository grown to 10,000 small mazes, built by the content
// tool's own build, starts the real game headless, shows the whole map, opens the last level, and the game
// process plays that level to a win. Under the sanitizers the build takes about a minute.
#include "../resources/DataFiles.h"
#include "content/Build.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "progress/UserManager.h"
#include "resources/globalMain.h"
#include "support/ChildProcess.h"
#include "support/LoopbackServer.h"
#include "support/WholeGameFixture.h"
#include "ui/MapGridAdapter.h"
#include "ui/UIHome.h"
#include "ui/UIMap.h"
#include "ui/UIMapOne.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr int kLevelCount = 10000;

class ThousandsOfLevelsTest : public tw::test::WholeGameFixture {
protected:
    void SetUp() override {
        WholeGameFixture::SetUp();
        const fs::path content = fs::path(built.path()) / "content";
        fs::copy(TILTWISE_CONTENT_SOURCE, content, fs::copy_options::recursive);
        // Level 1 is the smallest maze; every level past the repository's own is a copy of it.
        const std::string smallest = *tw::files::ReadText((content / "levels/01.txt").string());
        for (int id = 1; id <= kLevelCount; ++id) {
            char name[32];
            std::snprintf(name, sizeof name, "levels/%02d.txt", id);
            if (!fs::exists(content / name)) tw::test::WriteFile((content / name).string(), smallest);
        }
        const tw::content::ContentBuild build = tw::content::BuildContent(content, nullptr);
        tw::content::WriteResourceFolder(packaged(), tw::content::ManifestOf(build), build.resources);
        tw::AppFolders::setPackagedDataPath(packaged());
        globalMain::SetContentServerRoot(offline());
    }
    std::string packaged() const { return built.path() + "/packaged"; }
    static std::string offline() { return "http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()); }

    tw::test::TempDir built;
};

// One test: the build is the slow part.
TEST_F(ThousandsOfLevelsTest, TheGameStartsShowsTheWholeMapOpensTheLastLevelAndPlaysItToAWin) {
    EXPECT_GT(fs::file_size(packaged() + "/game.json"), size_t{1} << 20) << "the table should outgrow the old bound";
    tw::SceneManager::LoadScene(0);
    ASSERT_TRUE(runUntil([] { return GameManager::inst && UIHome::inst && UIHome::inst->shown(); }, 3000))
        << "the start did not reach the home screen";
    EXPECT_EQ(LevelCFG::MaxId, kLevelCount);
    ASSERT_EQ(LevelCFG::LISTS.size(), size_t{kLevelCount});

    // Every level but the last won with a star: the last one is open.
    UserManager::inst->userData().lv = kLevelCount;
    UserManager::inst->userData().levelpass = std::vector<int>(kLevelCount - 1, 1);
    UIMap::inst->Show();
    step();
    MapGridAdapter& grid = *UIMap::inst->adapter;
    grid.setScrollOffset(grid.maxScrollOffset());
    step();
    UIMapOne* last = nullptr;
    for (tw::GridCellHolder* c : grid.visibleCells())
        if (auto* one = c->root->GetComponent<UIMapOne>(); one && one->idx == kLevelCount) last = one;
    ASSERT_NE(last, nullptr) << "the end of the map does not show level " << kLevelCount;

    last->btnLevel->Press();
    EXPECT_FALSE(UIMap::inst->shown());
    EXPECT_EQ(GameManager::inst->lastlv, kLevelCount);
    ASSERT_TRUE(GameManager::inst->xml);
    EXPECT_EQ(GameManager::inst->xml->id, kLevelCount);
    const std::string model = "maze_" + std::to_string(kLevelCount);
    ASSERT_TRUE(runUntil(
        [&] {
            return GameManager::inst->mapRoot && GameManager::inst->mapRoot->name().find(model) != std::string::npos;
        },
        600))
        << "the last level's maze did not arrive: " << GameManager::inst->loadError();
    EXPECT_TRUE(GameManager::inst->loadError().empty()) << GameManager::inst->loadError();
    EXPECT_TRUE(GameManager::inst->Begin());

    // The game process on the same data, its autopilot at the wheel.
    tw::test::TempDir childData;
    tw::test::ChildProcess child({TILTWISE_GAME, "--headless", "--autoplay", "--level", std::to_string(kLevelCount),
                                  "--frames", "3000", "--packaged-data", packaged(), "--app-data", childData.path(),
                                  "--content-server", offline()},
                                 childData.path() + "/child.stderr", 60000);
    ASSERT_TRUE(child.started());
    std::string first;
    bool timedOut = false;
    while (auto line = child.readLine(timedOut))
        if (first.empty() && line->rfind("level", 0) == 0) first = *line;
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(child.reap(), 0);
    EXPECT_EQ(first.rfind("level 10000: stars 1/1", 0), 0u) << first;
    EXPECT_NE(first.find("won"), std::string::npos) << first;
}

} // namespace
