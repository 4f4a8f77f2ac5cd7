// A maze saved by the editor is a level source as it stands: the content build takes it into the level
// table with the editor's own positions, and builds its maze model.
#include "ToolTestSupport.h"
#include "content/Build.h"
#include "content/LevelSource.h"
#include "content/Report.h"
#include "diagnostics/SampleFixture.h"
#include "gameplay/MazeEditor.h"
#include "gameplay/MazeEditorScene.h"
#include "gameplay/UICanvas.h"
#include "platform/io/Files.h"
#include "resources/Functions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

class MazeEditorLevelTest : public tw::test::SampleFixture {
protected:
    void SetUp() override {
        SampleFixture::SetUp();
        RegisterMazeEditorScene(3);
        build(BuildMazeEditorScene);
        editor = find("MazeEditorCanvas/Board")->GetComponent<MazeEditor>();
    }

    // Saves the editor's maze, then builds it as level 1 of a content folder of its own.
    tw::content::ContentBuild buildSaved(const std::string& name) {
        EXPECT_TRUE(editor->Save(name));
        auto text = tw::files::ReadText(MazeEditor::PathOf(name));
        EXPECT_TRUE(text);
        tw::content::testing::WriteFile(fs::path(src.path()) / "content.json", R"({"resources": [
            {"kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn",
             "models": "reboot/levels/maze_{id}.maze"}]})");
        tw::content::testing::WriteFile(fs::path(src.path()) / "levels" / "01.txt", text.value_or(""));
        return tw::content::BuildContent(src.path(), nullptr);
    }

    static void expectAt(const nlohmann::json& p, const glm::vec3& v) {
        EXPECT_FLOAT_EQ(p["x"].get<float>(), v.x);
        EXPECT_FLOAT_EQ(p["y"].get<float>(), v.y);
        EXPECT_FLOAT_EQ(p["z"].get<float>(), v.z);
    }

    MazeEditor* editor = nullptr;
    tw::test::TempDir src;
};

TEST_F(MazeEditorLevelTest, ASavedMazeBuildsIntoALevelWithTheEditorsPositions) {
    editor->Paint(9, 1, mapcell::kStart);
    editor->Paint(1, 7, mapcell::kDestination);
    editor->Paint(2, 2, mapcell::kStar);
    editor->Paint(5, 4, mapcell::kStar);
    editor->Paint(8, 7, mapcell::kStar);
    for (int c = 1; c <= 6; ++c) editor->Paint(4, c, mapcell::kWall);
    editor->Paint(6, 5, mapcell::kHole);
    MapData map = editor->ToMapData();

    tw::content::ContentBuild built = buildSaved("three stars");
    ASSERT_EQ(built.resources.size(), 2u);
    EXPECT_EQ(built.resources[0].name, "reboot/levels/maze_01.maze");
    EXPECT_FALSE(built.resources[0].bytes.empty());

    auto table = nlohmann::json::parse(Functions::GetJsonByJsn(built.resources[1].bytes));
    ASSERT_EQ(table.size(), 1u);
    expectAt(table[0]["origin"], map.origin);
    expectAt(table[0]["destination"], map.destination);
    ASSERT_EQ(table[0]["stars"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) expectAt(table[0]["stars"][i], map.stars[i]);

    // The content tool reads the same grid back.
    auto text = tw::files::ReadText(MazeEditor::PathOf("three stars"));
    tw::content::LevelSource level = tw::content::ParseLevelSource(*text, "01.txt", 1);
    EXPECT_EQ(level.title, "three stars");
    EXPECT_EQ(level.rows, map.rows);
    EXPECT_EQ(level.theme, map.theme);
}

TEST_F(MazeEditorLevelTest, AMazeTheEditorWarnsAboutIsOneTheContentBuildRefuses) {
    editor->Paint(2, 2, mapcell::kStart);
    editor->Paint(8, 6, mapcell::kDestination);
    for (int c = 1; c <= 7; ++c) editor->Paint(5, c, mapcell::kHole);
    EXPECT_NE(editor->ToMapData().Problem(), "");
    EXPECT_THROW(buildSaved("cut in two"), tw::content::ContentError);
}

TEST_F(MazeEditorLevelTest, AStarOnlyBehindTheDestinationIsUnplayableToBoth) {
    editor->Paint(9, 1, mapcell::kStart);
    editor->Paint(1, 2, mapcell::kDestination);
    editor->Paint(1, 1, mapcell::kStar);
    editor->Paint(2, 1, mapcell::kWall);
    EXPECT_EQ(editor->ToMapData().Problem(), "a star cannot be reached from the start");
    try {
        buildSaved("behind the goal");
        ADD_FAILURE() << "built";
    } catch (const tw::content::ContentError& e) {
        EXPECT_EQ(e.location(), e.file() + ":5:2: ") << e.what();
        EXPECT_NE(e.message().find("this star cannot be reached"), std::string::npos) << e.what();
    }
}

// Started with a content folder, the editor adds a map to it as the next level, one the content build takes.
class MazeEditorExportTest : public MazeEditorLevelTest {
protected:
    void SetUp() override {
        fs::copy(tw::content::testing::RepositoryContent() / "levels", fs::path(content.path()) / "levels");
        MazeEditor::contentFolder = content.path();
        MazeEditorLevelTest::SetUp();
        canvas = UICanvas::inst.get();
    }
    void TearDown() override {
        MazeEditor::contentFolder.clear();
        MazeEditorLevelTest::TearDown();
    }
    std::string exportLabel() const { return canvas->btnExport->gameObject().GetComponentInChildren<tw::Text>()->text; }
    tw::test::TempDir content;
    UICanvas* canvas = nullptr;
};

TEST_F(MazeEditorExportTest, ExportWritesTheNextLevelOfTheContentFolderAndTheBuildTakesIt) {
    ASSERT_TRUE(canvas->btnExport);
    EXPECT_EQ(exportLabel(), "Export as level 21");

    // A map the ball cannot play is not exported: the build would refuse the whole folder.
    editor->Paint(2, 2, mapcell::kStart);
    tap(canvas->btnExport.get());
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "Not exported: the content build would refuse it"));
    EXPECT_FALSE(fs::exists(fs::path(content.path()) / "levels/21.txt"));

    editor->Paint(1, 7, mapcell::kDestination);
    editor->Paint(5, 4, mapcell::kStar);
    editor->mapName = "Corner Run";
    tap(canvas->btnExport.get());
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "Exported as level 21 to " + content / "levels/21.txt"));
    EXPECT_EQ(exportLabel(), "Export as level 22");

    tw::content::testing::WriteFile(fs::path(content.path()) / "content.json", R"({"resources": [
        {"kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn",
         "models": "reboot/levels/maze_{id}.maze"}]})");
    tw::content::ContentBuild built = tw::content::BuildContent(content.path(), nullptr);
    EXPECT_EQ(built.resources[20].name, "reboot/levels/maze_21.maze");
    auto table = nlohmann::json::parse(Functions::GetJsonByJsn(built.resources.back().bytes));
    EXPECT_EQ(table.size(), 21u);
    auto text = tw::files::ReadText(content / "levels/21.txt");
    EXPECT_EQ(text->substr(0, 18), "title: Corner Run\n");
}

TEST_F(MazeEditorLevelTest, WithoutAContentFolderThereIsNoExport) {
    EXPECT_FALSE(UICanvas::inst->btnExport);
    EXPECT_FALSE(editor->ExportLevel());
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "No content folder to export into (--editor-content)"));
}

} // namespace
