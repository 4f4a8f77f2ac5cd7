// The maze editor: stray-star removal and clearing, painting by touch, the save-name check, and saved maps
// read back exactly.
#include "gameplay/MazeEditor.h"

#include "diagnostics/SampleFixture.h"
#include "gameplay/MazeEditorScene.h"
#include "gameplay/MazeLayout.h"
#include "gameplay/UICanvas.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIInput.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class MazeEditorTest : public tw::test::SampleFixture {
protected:
    void SetUp() override {
        SampleFixture::SetUp();
        RegisterMazeEditorScene(3);
        // The scene must be built before the next two lines, which look up objects it creates.
        // Both pointers are borrowed from the scene.
        build(BuildMazeEditorScene);
        editor = find("MazeEditorCanvas/Board")->GetComponent<MazeEditor>();
        canvas = UICanvas::inst.get();
    }

    // A maze the ball can play: start bottom left, destination top right, two stars, a wall and a hole.
    void paintPlayable() {
        // Paint takes the row first, then the column, both from zero with row 0 at the top. The
        // map has 11 rows and 9 columns with a wall around it, so row 9, column 1 is the bottom
        // left floor cell.
        editor->Paint(9, 1, mapcell::kStart);
        editor->Paint(1, 7, mapcell::kDestination);
        editor->Paint(5, 4, mapcell::kStar);
        editor->Paint(2, 2, mapcell::kStar);
        editor->Paint(5, 5, mapcell::kWall);
        editor->Paint(7, 3, mapcell::kHole);
    }

    // Sets the text directly, without focus or key events; the test of the name field covers real
    // typing.
    void typeName(const std::string& name) { canvas->inputfield->setText(name); }

    MazeEditor* editor = nullptr;
    UICanvas* canvas = nullptr;
};

TEST_F(MazeEditorTest, RemovingStarsBeforeAMapExistsOnlySaysSo) {
    // An editor on a bare object has never created a map, so StarDelete has nothing to search and
    // must only log one message, at Info level.
    auto* bare = tw::GameObject::Create("Bare")->AddComponent<MazeEditor>();
    log.clear();
    bare->StarDelete();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "请先创建地图.");
    EXPECT_EQ(log.lines()[0].level, tw::LogLevel::Info);

    // Clear brings the scene's editor back to the state without a map, so the same message is
    // expected.
    editor->Clear();
    log.clear();
    editor->StarDelete();
    EXPECT_EQ(log.count("请先创建地图."), 1);
}

TEST_F(MazeEditorTest, StrayStarMarkersGoTrackedOnesAndOthersStay) {
    editor->Paint(3, 3, mapcell::kStar);
    editor->Paint(4, 4, mapcell::kStar);
    ASSERT_EQ(editor->stars.size(), 2u);
    // A Ref turns false once its object is destroyed, which is how the checks below tell removed
    // markers from surviving ones.
    tw::Ref<tw::GameObject> tracked0 = editor->stars[0], tracked1 = editor->stars[1];

    tw::GameObject* root = editor->starRoot.get();
    // It has the same look and tag as a painted star but isn't in the editor's stars list, and
    // that alone makes it stray.
    tw::Ref<tw::GameObject> stray = tw::Template::Instantiate(editor->StarObject, root);
    // A stray inside another object, and objects that are not stars.
    tw::GameObject* holder = tw::GameObject::Create("Holder", root);
    holder->AddComponent<tw::Image>();
    // Placed one level deeper, to show that the search covers all descendants of the root and not
    // just its direct children.
    tw::Ref<tw::GameObject> nested = tw::Template::Instantiate(editor->StarObject, holder);
    tw::Ref<tw::GameObject> holderRef = holder;
    tw::Ref<tw::GameObject> untaggedStar = tw::Template::Instantiate(editor->StarObject, root);
    // The tag decides, not the template: without the star tag this copy must stay.
    untaggedStar->setTag("Untagged");
    tw::Ref<tw::GameObject> notDrawn = tw::GameObject::Create("NoRenderer", root);
    // The opposite case: the right tag, but no component that draws.
    notDrawn->setTag(MazeEditor::kStarTag);
    tw::Ref<tw::GameObject> hidden = tw::Template::Instantiate(editor->StarObject, root);
    hidden->SetActive(false);

    editor->StarDelete();
    EXPECT_TRUE(tracked0 && tracked1) << "tracked markers survive";
    EXPECT_FALSE(stray) << "an untracked star marker goes";
    EXPECT_FALSE(nested);
    EXPECT_FALSE(hidden) << "inactive ones too";
    EXPECT_TRUE(holderRef) << "another tag stays";
    EXPECT_TRUE(untaggedStar);
    EXPECT_TRUE(notDrawn) << "only what draws is looked at";
    EXPECT_EQ(editor->stars.size(), 2u);
    // The map's own star cells are untouched, so a cleanup never changes what would be saved.
    EXPECT_EQ(editor->ToMapData().stars.size(), 2u);
}

TEST_F(MazeEditorTest, ClearForgetsTheMap) {
    paintPlayable();
    editor->mapName = "before";
    // These Refs are taken first because Clear also empties the editor's fields. They prove that
    // the objects are destroyed and not merely forgotten.
    tw::Ref<tw::GameObject> map = editor->mapRoot, stars = editor->starRoot;
    editor->Clear();
    EXPECT_FALSE(editor->mapCreated);
    EXPECT_TRUE(editor->stars.empty());
    EXPECT_FALSE(map);
    EXPECT_FALSE(stars);
    EXPECT_FALSE(editor->mapRoot);
    EXPECT_FALSE(editor->starRoot);
    EXPECT_FALSE(editor->plane || editor->wall || editor->slow_wall);
    EXPECT_EQ(editor->mapName, "");
    EXPECT_TRUE(editor->ToMapData().rows.empty());

    // The canvas's clear does the same, and a new map starts afresh with its sprites.
    editor->CreateMap();
    EXPECT_TRUE(editor->mapCreated);
    EXPECT_EQ(editor->plane, editor->cellSprite);
    tap(&canvas->btnClear->gameObject());
    EXPECT_FALSE(editor->mapCreated);
    tap(&canvas->btnNew->gameObject());
    EXPECT_TRUE(editor->mapCreated);
}

TEST_F(MazeEditorTest, ANewMapIsFloorInsideAWall) {
    MapData map = editor->ToMapData();
    ASSERT_EQ(map.rowCount(), 11);
    EXPECT_EQ(map.rows.front(), "#########");
    EXPECT_EQ(map.rows[5], "#.......#");
    EXPECT_EQ(map.rows.back(), "#########");
    // A new map lacks a destination too, but Problem reports just one fault and looks for the
    // start first.
    EXPECT_EQ(map.Problem(), "no start");
}

TEST_F(MazeEditorTest, PaintingPlacesOneStartOneDestinationAndAtMostThreeStars) {
    editor->Paint(2, 2, mapcell::kStart);
    // A maze has one start, so painting a second one turns the old cell back into floor.
    editor->Paint(3, 3, mapcell::kStart);
    EXPECT_EQ(editor->CellAt(2, 2), mapcell::kFloor) << "the start moved";
    EXPECT_EQ(editor->CellAt(3, 3), mapcell::kStart);
    ASSERT_TRUE(editor->origin);
    EXPECT_EQ(editor->origin->parent(), editor->mapRoot.get());

    // Columns 1 to 3 use up the three stars. The fourth is refused with a warning and its cell
    // stays floor.
    for (int c = 1; c <= 4; ++c) editor->Paint(5, c, mapcell::kStar);
    EXPECT_EQ(editor->CellAt(5, 4), mapcell::kFloor);
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "A maze has at most three stars"));
    EXPECT_EQ(editor->stars.size(), 3u);

    // Painting over a star takes its marker away.
    editor->Paint(5, 1, mapcell::kWall);
    EXPECT_EQ(editor->stars.size(), 2u);
    // Markers are named after their row and column, so this is the star painted over just above.
    EXPECT_EQ(editor->starRoot->Find("star_5_1"), nullptr);
    editor->Paint(3, 3, mapcell::kHole);
    // Painting over the start removes its object as well, so the map has no start again.
    EXPECT_FALSE(editor->origin);
}

TEST_F(MazeEditorTest, TheAuthorPaintsWithTheToolButtonsAndAStroke) {
    tap(&find("MazeEditorCanvas/Tools/ToolStar")->GetComponent<tw::Button>()->gameObject());
    EXPECT_EQ(editor->tool, mapcell::kStar);
    tap(editor->mapRoot->Find("cell_4_4"));
    EXPECT_EQ(editor->CellAt(4, 4), mapcell::kStar);
    EXPECT_EQ(editor->stars.size(), 1u);

    // A wall stroke along row 6, from column 1 to column 6.
    tap(find("MazeEditorCanvas/Tools/ToolWall"));
    glm::vec2 from = centre(editor->mapRoot->Find("cell_6_1")), to = centre(editor->mapRoot->Find("cell_6_6"));
    tw::UISystem::Main().postPointer({0, tw::PointerPhase::Down, from});
    step();
    // Ten moves over a distance of five cells advance half a cell at a time, so no cell is jumped
    // over. The step after each move lets the UI handle it before the next one arrives.
    for (int i = 1; i <= 10; ++i) {
        tw::UISystem::Main().postPointer({0, tw::PointerPhase::Move, from + (to - from) * (i / 10.f)});
        step();
    }
    tw::UISystem::Main().postPointer({0, tw::PointerPhase::Up, to});
    step();
    // The row began as "#.......#"; with columns 1 to 6 painted, only column 7 is still floor.
    EXPECT_EQ(editor->ToMapData().rows[6], "#######.#");
    EXPECT_EQ(find("MazeEditorCanvas/Tools/ToolWall")->GetComponent<tw::Image>()->color, canvas->selectedToolColour);
    // Choosing the wall tool must also give the star button its plain colour back, so that one
    // tool at a time looks selected.
    EXPECT_EQ(find("MazeEditorCanvas/Tools/ToolStar")->GetComponent<tw::Image>()->color, canvas->toolColour);
}

TEST_F(MazeEditorTest, TheNameFieldTakesTypedTextAndEditingKeys) {
    tw::Screen::SetSize(1080, 1920);
    // This module feeds simulated keys and text to the UI. It is a shared object, so it is removed
    // again at the end of the test.
    engine->addModule(&tw::UIInput::Main());
    tap(&canvas->inputfield->gameObject());
    ASSERT_TRUE(canvas->inputfield->isFocused());
    tw::Input::SimulateText("Km2 x");
    step();
    // The key is held for one frame and released in the next, so it deletes one character: "Km2 x"
    // becomes "Km2 ", and the "b" typed after it gives "Km2 b".
    tw::Input::SimulateKey(tw::KeyCode::Backspace, true);
    step();
    tw::Input::SimulateKey(tw::KeyCode::Backspace, false);
    tw::Input::SimulateText("b");
    step();
    EXPECT_EQ(canvas->inputfield->text(), "Km2 b");
    engine->removeModule(&tw::UIInput::Main());
}

TEST_F(MazeEditorTest, SavingWithoutANameSaysSoAndWritesNothing) {
    paintPlayable();
    // A name made of spaces alone counts as empty.
    for (const char* name : {"", "   "}) {
        log.clear();
        typeName(name);
        tap(&canvas->btnSave->gameObject());
        EXPECT_TRUE(log.contains(tw::LogLevel::Error, "请输入保存的名称.")) << "\"" << name << "\"";
    }
    // The folder may be missing or exist with nothing in it; both mean that no map was written.
    EXPECT_FALSE(tw::files::DirectoryExists(MazeEditor::MapsFolder()) &&
                 !tw::files::ListDirectory(MazeEditor::MapsFolder()).empty());
}

TEST_F(MazeEditorTest, NamesThatAreNotAPlainFileNameAreRefused) {
    paintPlayable();
    struct Case {
        const char* name;
        const char* reason;
    };
    // Each name is paired with a piece of the expected error. "x..y" shows that two dots are
    // refused anywhere in a name, and the long row of digits exceeds the limit of 64.
    for (const Case& c :
         {Case{"a/b", "path separator"}, Case{"a\\b", "path separator"}, Case{"c:x", "path separator"},
          Case{"..", "\"..\""}, Case{"x..y", "\"..\""}, Case{".hidden", "dot"}, Case{"tab\there", "control characters"},
          Case{"0123456789012345678901234567890123456789012345678901234567890123456789", "64"}}) {
        log.clear();
        EXPECT_FALSE(editor->Save(c.name)) << c.name;
        EXPECT_TRUE(log.contains(tw::LogLevel::Error, c.reason)) << c.name;
    }
    EXPECT_FALSE(tw::files::DirectoryExists(MazeEditor::MapsFolder()) &&
                 !tw::files::ListDirectory(MazeEditor::MapsFolder()).empty());
    // An empty result means the name is accepted; a space inside a name is fine.
    EXPECT_EQ(MazeEditor::NameProblem("Spiral 2"), "");
}

TEST_F(MazeEditorTest, ASavedMapIsTheLevelSourceAndLoadsBackTheSame) {
    paintPlayable();
    canvas->OnTheme();
    typeName("Spiral 2");
    tap(&canvas->btnSave->gameObject());
    MapData saved = editor->ToMapData();
    EXPECT_EQ(saved.mapName, "Spiral 2");
    EXPECT_EQ(saved.theme, "sand");
    EXPECT_EQ(saved.Problem(), "");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "Saved \"Spiral 2\""));

    auto text = tw::files::ReadText(MazeEditor::PathOf("Spiral 2"));
    ASSERT_TRUE(text);
    EXPECT_EQ(MazeEditor::PathOf("Spiral 2"), MazeEditor::MapsFolder() + "/Spiral 2.txt");
    // The exact text pins the file format: header lines, a "---" line, then one character per
    // cell. The star at row 5, column 4 and the wall beside it give "#...*#..#".
    EXPECT_EQ(*text, "title: Spiral 2\ntheme: sand\n---\n"
                     "#########\n"
                     "#......D#\n"
                     "#.*.....#\n"
                     "#.......#\n"
                     "#.......#\n"
                     "#...*#..#\n"
                     "#.......#\n"
                     "#..o....#\n"
                     "#.......#\n"
                     "#S......#\n"
                     "#########\n");

    tap(&canvas->btnClear->gameObject());
    canvas->OnTheme();
    // The name isn't typed again: clearing the map leaves the field's text, and loading uses it.
    tap(&canvas->btnLoad->gameObject());
    EXPECT_EQ(editor->ToMapData(), saved);
    EXPECT_EQ(editor->stars.size(), 2u);
    EXPECT_TRUE(editor->origin && editor->destination);
    EXPECT_EQ(canvas->btnTheme->gameObject().GetComponentInChildren<tw::Text>()->text, "Theme: sand");

    // Positions in maze coordinates, as the level table has them.
    EXPECT_EQ(saved.origin, glm::vec3(maze::CellX(1, 9), maze::kFloorTop, maze::CellZ(9, 11)));
    EXPECT_EQ(saved.destination, glm::vec3(maze::CellX(7, 9), maze::kFloorTop, maze::CellZ(1, 11)));
    // Stars are listed by row from the top, not in the order they were painted: row 5 was painted
    // first, yet row 2 comes first.
    EXPECT_EQ(saved.stars, (std::vector<glm::vec3>{{maze::CellX(2, 9), maze::kStarHeight, maze::CellZ(2, 11)},
                                                   {maze::CellX(4, 9), maze::kStarHeight, maze::CellZ(5, 11)}}));
}

TEST_F(MazeEditorTest, AnUnplayableMapIsSavedWithAWarning) {
    editor->Paint(2, 2, mapcell::kStart);
    editor->Paint(1, 7, mapcell::kDestination);
    // The wall fills column 5 in all nine inner rows and so cuts the start in column 2 off from
    // the destination in column 7.
    for (int r = 1; r <= 9; ++r) editor->Paint(r, 5, mapcell::kWall);
    // Problems only warn and never block saving, so an author can store an unfinished maze.
    EXPECT_TRUE(editor->Save("walled"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "the destination cannot be reached from the start"));
    EXPECT_TRUE(tw::files::Exists(MazeEditor::PathOf("walled")));
}

TEST_F(MazeEditorTest, LoadingWhatIsNotThereOrNotAMapFails) {
    typeName("");
    tap(&canvas->btnLoad->gameObject());
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "Enter the name of the map to load"));
    EXPECT_FALSE(editor->Load("missing"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "No map saved as \"missing\""));

    tw::files::CreateDirectories(MazeEditor::MapsFolder());
    // Written directly to the maps folder, past the editor. The header is valid, so the unknown
    // cell is the one reason to refuse it.
    tw::files::WriteAtomic(MazeEditor::PathOf("broken"), std::string("title: x\ntheme: sand\n---\n#X#\n"));
    MapData before = editor->ToMapData();
    EXPECT_FALSE(editor->Load("broken"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "unknown cell 'X'"));
    EXPECT_EQ(editor->ToMapData(), before) << "a failed load leaves the map as it was";
}

TEST(MapDataText, MalformedTextIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {Case{"title: x\ntheme: sand\n", "no \"---\""}, Case{"---\n#S#\n", "no \"theme\""},
                          Case{"theme: moon\n---\n#S#\n", "unknown theme \"moon\""},
                          Case{"size: 3\ntheme: sand\n---\n#\n", "unknown header key \"size\""},
                          Case{"just words\n---\n#\n", "\"key: value\""}, Case{"theme: ice\n---\n\n", "empty"},
                          Case{"theme: ice\n---\n#S?\n", "unknown cell '?'"},
                          Case{"theme: ice\ntheme: sand\n---\n#SD#\n", "line 2: a second \"theme\""},
                          Case{"theme: ice\n---\n#SD#  \n", "line 3: unknown cell ' '"}}) {
        std::string error;
        EXPECT_FALSE(MapData::FromText(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(MapDataText, ShortRowsEndInHolesAndWindowsLineEndsAreRead) {
    auto map = MapData::FromText("title: Small\r\ntheme: dusk\r\n---\r\n####\r\n#SD\r\n");
    ASSERT_TRUE(map);
    // The widest row sets the width, so "#SD" is filled up to four cells with a hole, "o". The
    // carriage returns must go first, or they would end up in the title and count as cells.
    EXPECT_EQ(map->rows, (Strings{"####", "#SDo"}));
    EXPECT_EQ(map->mapName, "Small");
}

TEST(MapDataText, TheProblemsOfAMaze) {
    struct Case {
        Strings rows;
        const char* problem;
    };
    // Walls and holes both block the way, and so does the edge of the grid, so these mazes need no
    // outer wall. In the last case the star is reached by going down from column 1 and along the
    // second row, around the destination; the case before it has walls there and fails.
    for (const Case& c :
         {Case{{"#S.D#"}, ""}, Case{{"#..D#"}, "no start"}, Case{{"#S.S#", "#D..#"}, "more than one start"},
          Case{{"#S..#"}, "no destination"}, Case{{"S****D"}, "more than three stars"},
          Case{{"S#D"}, "the destination cannot be reached"}, Case{{"SoD", "#*#"}, "the destination cannot be reached"},
          Case{{"S.D", "###", "*.."}, "a star cannot be reached"},
          // Touching the destination ends the level, so a star behind it cannot be collected.
          Case{{"S.D*"}, "a star cannot be reached"}, Case{{"S.D.", "###*"}, "a star cannot be reached"},
          Case{{"S.D.", "#..*"}, ""}}) {
        MapData map;
        map.rows = c.rows;
        // Compares only the beginning, since a message may go on after the listed words. An empty
        // string is the beginning of every text, so playable mazes need the exact check below.
        EXPECT_EQ(map.Problem().rfind(c.problem, 0), 0u) << c.rows[0] << " -> " << map.Problem();
        if (!*c.problem) {
            EXPECT_EQ(map.Problem(), "");
        }
    }
}

} // namespace
