// A maze in the editor's save format, built by the content tool, is a level the autopilot wins.
#include "ToolTestSupport.h"
#include "app/AutoPilot.h"
#include "content/Build.h"
#include "content/Manifest.h"
#include "gameplay/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/io/Files.h"
#include "support/GameplayFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class EditorMazePlayTest : public tw::test::GameplayFixture {};

// Runs the whole path from a drawn grid to a won level. The upper part of the maze joins the lower
// one only through the single gap in "#####.###", so the star at the top left can't be collected
// without passing it.
TEST_F(EditorMazePlayTest, ASavedMazeBuildsIntoALevelTheAutopilotWins) {
    tw::test::TempDir src, packaged;
    tw::content::testing::WriteFile(fs::path(src.path()) / "content.json", R"({"resources": [
        {"kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn",
         "models": "reboot/levels/maze_{id}.maze"}]})");
    // As the editor saves it: a title, a theme, then the grid.
    tw::content::testing::WriteFile(fs::path(src.path()) / "levels" / "01.txt",
                                    "title: drawn by hand\ntheme: dusk\n---\n"
                                    "#########\n"
                                    "#*......#\n"
                                    "#.#####.#\n"
                                    "#...o...#\n"
                                    "#####.###\n"
                                    "#*.....*#\n"
                                    "#..S...D#\n"
                                    "#########\n");
    tw::content::ContentBuild built = tw::content::BuildContent(src.path(), nullptr);
    // The built level must be on disk, and the fixture pointed at that folder, before startGame is
    // called.
    tw::content::WriteResourceFolder(packaged.path(), tw::content::ManifestOf(built), built.resources);
    useLevelsOf(packaged.path());

    startGame();
    auto* pilot = host->AddComponent<AutoPilot>();
    // Keeps the pilot from quitting at the end, so the test itself decides when to stop.
    pilot->quitWhenDone = false;
    std::vector<AutoPilot::LevelResult> results;
    pilot->onLevel = [&](const AutoPilot::LevelResult& r, const std::string&) { results.push_back(r); };
    // Waits for a win, not for the first result, so a lost attempt before it is accepted within
    // the limit of 7200.
    ASSERT_TRUE(runUntil([&] { return !results.empty() && results.back().won; }, 60 * 120));
    // The grid has three "*" cells, one in the second row and two in the sixth. Checking both
    // numbers shows that the build kept them all and that the pilot took them all.
    EXPECT_EQ(results.back().stars, 3);
    EXPECT_EQ(results.back().starsInLevel, 3);
}

} // namespace
