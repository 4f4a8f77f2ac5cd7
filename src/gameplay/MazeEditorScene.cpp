/*
 * Builds the maze editor's whole screen in code and registers it as a scene. BuildMazeEditorScene
 * creates one UICanvas for the controls and one MazeEditor on the board, then fills their fields
 * with the buttons, marker templates and status text it makes. UICanvas::Start binds the clicks
 * afterwards, from whatever fields and tool buttons are set by then, so a control has to be stored
 * during the build to work. The marker templates serve twice: the editor gets them for the board,
 * and the tool buttons show them as swatches.
 */
#include "gameplay/MazeEditorScene.h"

#include "gameplay/MazeEditor.h"
#include "gameplay/UICanvas.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/devui/SampleUI.h"

namespace {

namespace ui = sampleui;

// The markers: the ball at the start, a target at the destination, a gold star.
constexpr const char* kOriginMarker = R"({"name": "Origin", "components": [
    {"type": "RectTransform"}, {"type": "Image", "sprite": "devui/disc", "color": "#2BC4A0"},
    {"type": "Shadow", "effectColor": "#1E9A7E", "effectDistance": [0, -4]}],
  "children": [{"name": "Shine", "components": [{"type": "RectTransform", "anchors": [0.2, 0.52, 0.46, 0.78], "sizeDelta": [0, 0]},
    {"type": "Image", "sprite": "devui/disc", "color": "#FFFFFF8C"}]}]})";
constexpr const char* kDestinationMarker = R"({"name": "Destination", "components": [
    {"type": "RectTransform"}, {"type": "Image", "sprite": "devui/disc", "color": "#FF8A3D"},
    {"type": "Shadow", "effectColor": "#D96A22", "effectDistance": [0, -4]}],
  "children": [{"name": "Ring", "components": [{"type": "RectTransform", "anchors": [0.22, 0.22, 0.78, 0.78], "sizeDelta": [0, 0]},
    {"type": "Image", "sprite": "devui/disc", "color": "#FFFFFF"}]},
   {"name": "Centre", "components": [{"type": "RectTransform", "anchors": [0.36, 0.36, 0.64, 0.64], "sizeDelta": [0, 0]},
    {"type": "Image", "sprite": "devui/disc", "color": "#FF8A3D"}]}]})";
// The tag must stay the same text as MazeEditor::kStarTag, because StarDelete recognises stray
// stars by it.
constexpr const char* kStarMarker = R"({"name": "Star", "tag": "star_flag", "components": [
    {"type": "RectTransform"}, {"type": "Image", "sprite": "devui/star", "color": "#FFC83D"},
    {"type": "Shadow", "effectColor": "#E89B12", "effectDistance": [0, -4]}]})";
constexpr const char* kMapRoot = R"({"name": "Map", "components": [{"type": "RectTransform"}]})";

// One paint tool: the map cell it paints, the name of its button object and the text on the
// button.
struct Tool {
    char cell;
    const char* name;
    const char* label;
};
// The order here is the order of the buttons in the tool row. The loop that makes them and its
// grid both use a literal 6, and swatch() has a case per cell, so a new tool has to be added in
// those places too.
constexpr Tool kTools[] = {{mapcell::kWall, "ToolWall", "Wall"},        {mapcell::kFloor, "ToolFloor", "Floor"},
                           {mapcell::kHole, "ToolHole", "Hole"},        {mapcell::kStart, "ToolStart", "Start"},
                           {mapcell::kDestination, "ToolGoal", "Goal"}, {mapcell::kStar, "ToolStar", "Star"}};

// `what` completes the label passed along with the JSON, for example "maze editor star marker".
tw::TemplatePtr parse(const char* json, const char* what) {
    return tw::Template::ParseText(json, std::string("maze editor ") + what);
}

// What a tool paints, drawn small on its button.
void swatch(tw::GameObject* button, const Tool& tool, const MazeEditor& editor) {
    tw::GameObject* o = tw::GameObject::Create("Swatch", button);
    // The swatch takes 22 to 98 units from the button's top and the label 12 to 56 from its
    // bottom. On a button as high as the 168 unit tool row that leaves 168 - 98 - 56 = 14 units
    // between them.
    ui::Place(o, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -22.f}, {76.f, 76.f});
    // Anchors from 0 to 1 with no extra size stretch the marker over the whole swatch, whatever
    // size its template has.
    auto marker = [&](const tw::TemplatePtr& t) {
        tw::GameObject* m = tw::Template::Instantiate(t, o);
        ui::Place(m, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    };
    // There is no default case: a cell not listed here gets an empty swatch. The hole is drawn as
    // on a map, a floor tile with a disc inset by 18% on each side.
    switch (tool.cell) {
    case mapcell::kWall: ui::RoundedImage(o, ui::colour::kNeutral, 14.f)->raycastTarget = false; break;
    case mapcell::kFloor: ui::RoundedImage(o, ui::Rgb(0xE4E7F6), 14.f)->raycastTarget = false; break;
    case mapcell::kHole: {
        ui::RoundedImage(o, ui::Rgb(0xE4E7F6), 14.f)->raycastTarget = false;
        tw::GameObject* hole = ui::Node(o, "Hole");
        ui::Place(hole, {0.18f, 0.18f}, {0.82f, 0.82f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
        ui::Disc(hole, ui::colour::kSkyBottom)->raycastTarget = false;
        break;
    }
    case mapcell::kStart: marker(editor.OriginObject); break;
    case mapcell::kDestination: marker(editor.DestinationObject); break;
    case mapcell::kStar: marker(editor.StarObject); break;
    }
    // Markers bring images of their own, nested ones included, so raycasts are turned off over the
    // whole subtree; otherwise the swatch could take pointer hits meant for the button behind it.
    std::vector<tw::Graphic*> graphics;
    o->GetComponentsInChildren(graphics, true);
    for (auto* g : graphics) g->raycastTarget = false;
}

} // namespace

void BuildMazeEditorScene(tw::Scene&) {
    ui::ShapesAtlas();
    tw::GameObject* root = ui::Screen("MazeEditorCanvas");
    auto* controls = root->AddComponent<UICanvas>();

    tw::Text* title = ui::Label(root, "Title", "Maze Editor", 84.f, ui::colour::kTextLight,
                                tw::TextAnchor::MiddleCenter, ui::Weight::Black);
    // The upper rows are placed by distance from the top edge: title 36 to 136, hint 134 to 184,
    // name and theme 200 to 316, file buttons 350 to 474, board 500 to 1648. Changing one height
    // means moving the rows below it. The tools end 280 units above the bottom, so the canvas
    // needs 1648 + 280 = 1928 units of height to keep them off the board.
    ui::Place(&title->gameObject(), {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -36.f}, {-80.f, 100.f});
    tw::Text* hint = ui::Label(root, "Hint", "Pick a tool, paint the grid, save it under a name", 36.f,
                               ui::colour::kMuted, tw::TextAnchor::MiddleCenter, ui::Weight::Regular);
    ui::Place(&hint->gameObject(), {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -134.f}, {-80.f, 50.f});

    // The name and the theme.
    tw::InputField* name = ui::MakeInputField(root, "MapName", "Map name");
    ui::Place(&name->gameObject(), {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {40.f, -200.f}, {640.f, 116.f});
    controls->inputfield = name;
    tw::Button* theme = ui::MakeButton(
        root, "Theme", "Theme", {ui::colour::kPanelDark, ui::colour::kSkyBottom, ui::colour::kTextLight, 40.f, 30.f});
    ui::Place(&theme->gameObject(), {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-40.f, -200.f}, {340.f, 116.f});
    controls->btnTheme = theme;

    // New, save, load, clear and stray-star removal.
    tw::GameObject* files = tw::GameObject::Create("Files", root);
    ui::Place(files, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -350.f}, {-64.f, 124.f});
    // `slot` points to the UICanvas member that receives the button, so one loop can make the
    // buttons and store each in its own field.
    struct FileButton {
        const char* name;
        const char* label;
        const ui::ButtonStyle* style;
        tw::Ref<tw::Button> UICanvas::*slot;
    };
    // Export has to stay last, since leaving it out is done by shortening the count.
    const FileButton fileButtons[] = {{"New", "New", &ui::kNeutralButton, &UICanvas::btnNew},
                                      {"Save", "Save", &ui::kPrimaryButton, &UICanvas::btnSave},
                                      {"Load", "Load", &ui::kNeutralButton, &UICanvas::btnLoad},
                                      {"Clear", "Clear", &ui::kSecondaryButton, &UICanvas::btnClear},
                                      {"StarDelete", "Tidy stars", &ui::kSecondaryButton, &UICanvas::btnStarDelete},
                                      {"Export", "Export", &ui::kPrimaryButton, &UICanvas::btnExport}};
    // Read once, while the scene is built, so the content folder must be set before that. Without
    // it the five other buttons share the full row and btnExport stays empty, which UICanvas
    // checks for.
    const int fileButtonCount = MazeEditor::contentFolder.empty() ? 5 : 6;
    for (int i = 0; i < fileButtonCount; ++i) {
        // A copy, so that the smaller font and radius do not touch the shared style.
        ui::ButtonStyle style = *fileButtons[i].style;
        style.fontSize = 36.f;
        style.radius = 30.f;
        tw::Button* b = ui::MakeButton(files, fileButtons[i].name, fileButtons[i].label, style);
        ui::PlaceInGrid(&b->gameObject(), i, fileButtonCount, 1, {16.f, 0.f});
        controls->*fileButtons[i].slot = b;
    }

    // The board: the editor paints on it.
    tw::GameObject* boardPanel = tw::GameObject::Create("Board", root);
    ui::Place(boardPanel, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -500.f}, {948.f, 1148.f});
    ui::RoundedImage(boardPanel, ui::colour::kPanelDark, 40.f, true);
    tw::GameObject* grid = ui::Node(boardPanel, "Grid");
    // The grid is inset by 24 units on each side: 948 - 48 = 900 by 1148 - 48 = 1100. With the
    // editor's default 9 columns and 11 rows that makes square cells of 100 units; another grid
    // shape needs another panel size.
    ui::Place(grid, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-48.f, -48.f});
    auto* editor = boardPanel->AddComponent<MazeEditor>();
    editor->board = grid;
    editor->OriginObject = parse(kOriginMarker, "start marker");
    editor->DestinationObject = parse(kDestinationMarker, "destination marker");
    editor->StarObject = parse(kStarMarker, "star marker");
    editor->mapPrefab = parse(kMapRoot, "map");
    editor->cellSprite = ui::RoundedSprite();
    controls->editor = editor;

    // The paint tools.
    tw::GameObject* tools = tw::GameObject::Create("Tools", root);
    ui::Place(tools, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 112.f}, {-64.f, 168.f});
    for (int i = 0; i < 6; ++i) {
        const Tool& tool = kTools[i];
        // The face starts in the colour that SelectTool gives back to unselected buttons.
        tw::Button* b =
            ui::MakeButton(tools, tool.name, tool.label,
                           {controls->toolColour, ui::colour::kSkyBottom, ui::colour::kTextLight, 34.f, 28.f});
        ui::PlaceInGrid(&b->gameObject(), i, 6, 1, {16.f, 0.f});
        // The label moves to a strip along the bottom to make room for the swatch.
        if (auto* label = b->gameObject().Find("Label"))
            ui::Place(label, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 12.f}, {-12.f, 44.f});
        swatch(&b->gameObject(), tool, *editor);
        controls->toolButtons.emplace_back(tool.cell, b);
    }

    tw::Text* status =
        ui::Label(root, "Status", "", 34.f, ui::colour::kMuted, tw::TextAnchor::MiddleCenter, ui::Weight::Regular);
    ui::Place(&status->gameObject(), {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 36.f}, {-80.f, 60.f});
    editor->status = status;

    // Comes last because the map is built under `board` from the templates and the cell sprite,
    // and messages go to `status`.
    editor->CreateMap();
}

void RegisterMazeEditorScene(int buildIndex) {
    // One check covers both components, so calling this again registers the scene without adding
    // them twice.
    if (!tw::ComponentRegistry::Has("MazeEditor")) {
        tw::ComponentRegistry::Add<MazeEditor>("MazeEditor");
        tw::ComponentRegistry::Add<UICanvas>("UICanvas");
    }
    tw::SceneManager::Register(buildIndex, kMazeEditorSceneName, BuildMazeEditorScene);
}
