/*
 * Edits a maze as a grid of characters on a UI board, and saves, loads and exports it as level
 * text. `grid_` holds the maze; the cell objects and markers only picture it, and showCell redraws
 * them one cell at a time. CreateMap and FromMapData clear the old map and hand a full grid to
 * buildMap. After that, pointer events are turned into a cell for Paint, which checks the change,
 * removes old markers, updates `grid_` and redraws. Saving and exporting run the other way,
 * through ToMapData. Paint, Save and ExportLevel refuse to work until mapCreated is set.
 */
#include "gameplay/MazeEditor.h"

#include "platform/core/GameObject.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kCellGap = 6.f;
constexpr size_t kMaxNameBytes = 64;

// How each cell looks on the board.
constexpr tw::Color kFloorColour{0.894f, 0.906f, 0.965f};
constexpr tw::Color kWallColour{0.353f, 0.380f, 0.722f};
constexpr tw::Color kWallEdgeColour{0.263f, 0.290f, 0.600f};
constexpr tw::Color kHoleColour{0.055f, 0.063f, 0.157f, 0.85f};

bool isMarker(char c) { return c == mapcell::kStart || c == mapcell::kDestination || c == mapcell::kStar; }

std::string spriteName(const std::shared_ptr<tw::Sprite>& sprite) { return sprite ? sprite->name() : ""; }

// Cells and stars are found again by this name, for example "cell_2_5", so creating and looking up
// must both build it here.
std::string cellName(const char* what, int row, int column) {
    return std::string(what) + "_" + std::to_string(row) + "_" + std::to_string(column);
}

// Puts a UI object over cell (row, column) of a grid that fills its parent.
void placeInCell(tw::GameObject* o, int row, int column, int rows, int columns, float inset) {
    auto* r = o->GetComponent<tw::RectTransform>();
    if (!r) r = o->AddComponent<tw::RectTransform>();
    float w = 1.f / columns, h = 1.f / rows;
    // Anchors are fractions of the parent with y pointing up, while row 0 is the top row, hence
    // the flip. With 5 rows, row 0 spans 0.8 to 1 and row 4 spans 0 to 0.2.
    r->anchorMin = {column * w, 1.f - (row + 1) * h};
    r->anchorMax = {(column + 1) * w, 1.f - row * h};
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {0.f, 0.f};
    // The negative size shrinks the object inside its anchors, and the centred pivot splits that
    // evenly: an inset of 6 leaves 3 units free on each side.
    r->sizeDelta = {-inset, -inset};
}

} // namespace

void MazeEditor::Fields(tw::FieldTable<MazeEditor>& f) {
    f.field("OriginObject", &MazeEditor::OriginObject)
        .field("DestinationObject", &MazeEditor::DestinationObject)
        .field("StarObject", &MazeEditor::StarObject)
        .field("mapName", &MazeEditor::mapName)
        .field("mapPrefab", &MazeEditor::mapPrefab)
        .field("plane", &MazeEditor::plane)
        .field("wall", &MazeEditor::wall)
        .field("slow_wall", &MazeEditor::slow_wall)
        .field("cellSprite", &MazeEditor::cellSprite)
        .field("board", &MazeEditor::board)
        .field("status", &MazeEditor::status)
        .field("columns", &MazeEditor::columns)
        .field("rows", &MazeEditor::rows)
        .field("theme", &MazeEditor::theme);
}

// The log gets the message even when no status text is attached.
void MazeEditor::Report(tw::LogLevel level, const std::string& text) {
    tw::Log::Write(level, text);
    if (status) status->text = text;
}

// Destroys objects under the star root that carry the star tag but are missing from `stars`. Stars
// placed through showCell are in that list and stay.
void MazeEditor::StarDelete() {
    if (!starRoot) {
        Report(tw::LogLevel::Info, "请先创建地图.");
        return;
    }
    // Everything that draws under the star root, UI images and meshes alike.
    std::vector<tw::Graphic*> graphics;
    std::vector<tw::MeshRenderer*> meshes;
    starRoot->GetComponentsInChildren(graphics, true);
    starRoot->GetComponentsInChildren(meshes, true);
    std::vector<tw::GameObject*> drawn;
    for (auto* g : graphics) drawn.push_back(&g->gameObject());
    for (auto* m : meshes) drawn.push_back(&m->gameObject());

    // An object can be listed twice, for instance when it has two graphics. The references, tested
    // again before each destroy, keep it from being destroyed a second time.
    std::vector<tw::Ref<tw::GameObject>> stray;
    for (tw::GameObject* o : drawn) {
        bool tracked =
            std::any_of(stars.begin(), stars.end(), [o](const tw::Ref<tw::GameObject>& s) { return s == o; });
        if (o->CompareTag(kStarTag) && !tracked) stray.emplace_back(o);
    }
    // Collected first: destroying a marker also destroys the ones inside it.
    for (auto& o : stray)
        if (o) tw::DestroyImmediate(o.get());
}

// Returns the editor to the state without a map. The start and destination markers are children of
// the map root and the star markers of the star root, so they go with their roots. `columns`,
// `rows` and `theme` are kept, which lets CreateMap use the size set beforehand.
void MazeEditor::Clear() {
    mapCreated = false;
    stars.clear();
    if (starRoot) tw::DestroyImmediate(starRoot.get());
    if (mapRoot) tw::DestroyImmediate(mapRoot.get());
    wall.reset();
    slow_wall.reset();
    plane.reset();
    mapRoot.reset();
    starRoot.reset();
    mapName = "";
    origin.reset();
    destination.reset();
    grid_.clear();
}

void MazeEditor::CreateMap() {
    Clear();
    // Three is the smallest size that leaves floor inside the border: 3 x 3 has one floor cell,
    // and 5 columns by 4 rows have 14 walls around 6 floor cells.
    columns = std::max(columns, 3);
    rows = std::max(rows, 3);
    std::vector<std::string> cells(rows, std::string(columns, mapcell::kFloor));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (r == 0 || c == 0 || r == rows - 1 || c == columns - 1) cells[r][c] = mapcell::kWall;
    buildMap(cells);
    Report(tw::LogLevel::Info, "New map: " + std::to_string(columns) + " x " + std::to_string(rows));
}

// Builds the objects for a whole grid. It expects Clear to have run, because it overwrites the
// root references without destroying what they pointed to. The rows must all be equally long,
// since the width is taken from the first one and CellAt checks columns against that width alone.
void MazeEditor::buildMap(const std::vector<std::string>& cells) {
    if (!board) {
        tw::Log::Error("MazeEditor: no board to build the map on");
        return;
    }
    // Clear has dropped these sprites, so a fresh map draws with the plain cell sprite.
    if (!plane) plane = cellSprite;
    if (!wall) wall = cellSprite;
    if (!slow_wall) slow_wall = cellSprite;
    rows = static_cast<int>(cells.size());
    columns = rows ? static_cast<int>(cells.front().size()) : 0;
    grid_ = cells;

    // Square cells, as large as the board allows.
    glm::vec2 area{0.f};
    if (auto* r = board->GetComponent<tw::RectTransform>()) area = r->size();
    // The tighter direction decides. A board of 800 x 600 with 10 columns and 8 rows allows 80 and
    // 75, so cells are 75 and the map measures 750 x 600.
    float cell = columns && rows ? std::min(area.x / columns, area.y / rows) : 0.f;
    auto layer = [&](tw::GameObject* o) {
        auto* r = o->GetComponent<tw::RectTransform>();
        if (!r) r = o->AddComponent<tw::RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
        r->anchoredPosition = {0.f, 0.f};
        r->sizeDelta = {cell * columns, cell * rows};
    };

    tw::GameObject* maze =
        mapPrefab ? tw::Template::Instantiate(mapPrefab, board.get()) : tw::GameObject::Create("Map", board.get());
    layer(maze);
    mapRoot = maze;
    // Stars get a layer of their own, a sibling of the map with the same size and place, so the
    // same row and column land on the same spot in both.
    tw::GameObject* starLayer = tw::GameObject::Create("Stars", board.get());
    layer(starLayer);
    starRoot = starLayer;

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            tw::GameObject* o = tw::GameObject::Create(cellName("cell", r, c), maze);
            placeInCell(o, r, c, rows, columns, kCellGap);
            auto* image = o->AddComponent<tw::Image>();
            image->type = tw::Image::Type::Sliced;
            image->pixelsPerUnitMultiplier = 4.f;
            auto* edge = o->AddComponent<tw::Shadow>();
            edge->effectColor = kWallEdgeColour;
            edge->effectDistance = {0.f, -5.f};
        }
    mapCreated = true;
    // A second pass, because showCell looks the cell objects up by name, and so that the start and
    // destination markers are added to the map after all the cells.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) showCell(r, c);
}

tw::GameObject* MazeEditor::cellObject(int row, int column) const {
    return mapRoot ? mapRoot->Find(cellName("cell", row, column)) : nullptr;
}

// Outside the grid the answer is a hole, so callers need no range check before reading.
char MazeEditor::CellAt(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(grid_.size()) || column < 0 || column >= columns) return mapcell::kHole;
    return grid_[row][column];
}

// Draws a cell from `grid_`, which must already hold the new character. It adds a marker but never
// removes one, so removeMarkerAt has to run first when the cell held a marker; otherwise the old
// object stays on the board.
void MazeEditor::showCell(int row, int column) {
    char c = CellAt(row, column);
    if (tw::GameObject* o = cellObject(row, column)) {
        auto* image = o->GetComponent<tw::Image>();
        bool isWall = c == mapcell::kWall;
        // Sprite, colour and shadow are set on every call, so a wall painted over with floor loses
        // its edge as well.
        image->sprite = isWall ? wall : plane;
        image->color = isWall ? kWallColour : c == mapcell::kHole ? kHoleColour : kFloorColour;
        o->GetComponent<tw::Shadow>()->setEnabled(isWall);
    }
    if (c == mapcell::kStart) origin = placeMarker(OriginObject, mapRoot.get(), row, column);
    if (c == mapcell::kDestination) destination = placeMarker(DestinationObject, mapRoot.get(), row, column);
    if (c == mapcell::kStar) {
        if (tw::GameObject* star = placeMarker(StarObject, starRoot.get(), row, column)) {
            star->setName(cellName("star", row, column));
            star->setTag(kStarTag);
            stars.emplace_back(star);
        }
    }
}

// Returns null when the template or the parent is missing. The grid still holds the character
// then, and only its picture is absent.
tw::GameObject* MazeEditor::placeMarker(const tw::TemplatePtr& marker, tw::GameObject* parent, int row, int column) {
    if (!marker || !parent) return nullptr;
    tw::GameObject* o = tw::Template::Instantiate(marker, parent);
    // Three times the cell gap makes the inset 18 against the cell's 6, so the marker sits inside
    // its cell with a rim showing.
    placeInCell(o, row, column, rows, columns, kCellGap * 3);
    // The board under a marker still takes the paint.
    std::vector<tw::Graphic*> graphics;
    o->GetComponentsInChildren(graphics, true);
    for (auto* g : graphics) g->raycastTarget = false;
    return o;
}

// Picks the marker to destroy from the character still in `grid_`, so it must run before that
// character is overwritten.
void MazeEditor::removeMarkerAt(int row, int column) {
    char c = CellAt(row, column);
    if (c == mapcell::kStart && origin) tw::DestroyImmediate(origin.get());
    if (c == mapcell::kDestination && destination) tw::DestroyImmediate(destination.get());
    if (c == mapcell::kStar && starRoot) {
        tw::GameObject* star = starRoot->Find(cellName("star", row, column));
        // The list entry goes before the object does, and entries whose object has already
        // vanished are swept out on the way.
        stars.erase(std::remove_if(stars.begin(), stars.end(),
                                   [star](const tw::Ref<tw::GameObject>& s) { return !s || s == star; }),
                    stars.end());
        if (star) tw::DestroyImmediate(star);
    }
}

void MazeEditor::Paint(int row, int column) { Paint(row, column, tool); }

// Changes one cell. All refusals come before the first change, so a rejected call leaves the grid
// and the markers as they were. A position outside the grid, an unknown character or a cell that
// already holds the character is ignored silently.
void MazeEditor::Paint(int row, int column, char cell) {
    if (!mapCreated || row < 0 || row >= rows || column < 0 || column >= columns) return;
    if (std::string_view(mapcell::kAll).find(cell) == std::string_view::npos) return;
    char old = CellAt(row, column);
    if (old == cell) return;
    int starCount = 0;
    for (const std::string& r : grid_) starCount += static_cast<int>(std::count(r.begin(), r.end(), mapcell::kStar));
    // Painting a star over a star has already returned above, so a count of three here means this
    // would be a fourth.
    if (cell == mapcell::kStar && starCount >= MapData::kMaxStars) {
        Report(tw::LogLevel::Warning, "A maze has at most three stars");
        return;
    }
    // One start and one destination: placing one moves it.
    if (cell == mapcell::kStart || cell == mapcell::kDestination)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (grid_[r][c] == cell) {
                    removeMarkerAt(r, c);
                    grid_[r][c] = mapcell::kFloor;
                    showCell(r, c);
                }
    // Covers what the target cell held, for instance a star that a start is now placed on.
    if (isMarker(old)) removeMarkerAt(row, column);
    grid_[row][column] = cell;
    showCell(row, column);
}

MapData MazeEditor::ToMapData() const {
    MapData map;
    map.mapName = mapName;
    map.spPlane = spriteName(plane);
    map.spWall = spriteName(wall);
    map.spSlow = spriteName(slow_wall);
    map.theme = theme;
    map.rows = grid_;
    // Positions are computed from the grid just copied, so the record never carries those of an
    // earlier state.
    map.UpdatePositions();
    return map;
}

void MazeEditor::FromMapData(const MapData& map) {
    Clear();
    theme = map.theme;
    // The map's name is set after this because Clear empties it. The sprite names in the record
    // are not used here; buildMap falls back to the cell sprite.
    buildMap(map.rows);
    mapName = map.mapName;
}

// Turns a screen point into a cell. It returns false, leaving `row` and `column` unset, when there
// is no map or the point lies outside it.
bool MazeEditor::CellAtScreenPoint(glm::vec2 screenPoint, int& row, int& column) const {
    if (!mapRoot || !columns || !rows) return false;
    auto* r = mapRoot->GetComponent<tw::RectTransform>();
    glm::vec2 local;
    if (!r || !r->ScreenPointToLocalPoint(screenPoint, local)) return false;
    tw::Rect rect = r->rect();
    if (!rect.Contains(local) || rect.width <= 0 || rect.height <= 0) return false;
    // With 10 columns over a width of 600, an offset of 130 gives 2.17 and so column 2. An offset
    // of exactly 600 would give 10, which the minimum brings back to 9. Rows are measured down
    // from the top edge, since row 0 is there.
    column = std::min(columns - 1, static_cast<int>((local.x - rect.x) / rect.width * columns));
    row = std::min(rows - 1, static_cast<int>((rect.yMax() - local.y) / rect.height * rows));
    return true;
}

// Returns the reason a name is refused, or "" when it will do. Save and Load call it before
// PathOf, because the name becomes part of a file path. The empty check must stay first: front()
// and back() need at least one character.
std::string MazeEditor::NameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > kMaxNameBytes) return "a name is at most 64 characters";
    if (name.find_first_of("/\\:") != std::string::npos) return "a name cannot hold a path separator";
    if (name.find("..") != std::string::npos) return "a name cannot hold \"..\"";
    if (name.front() == '.') return "a name cannot start with a dot";
    if (name.front() == ' ' || name.back() == ' ') return "a name cannot start or end with a space";
    // Without the cast, bytes of 0x80 and above are negative where char is signed and would count
    // as control characters, so names in Chinese, for example, would be refused.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return "a name cannot hold control characters";
    return "";
}

std::string MazeEditor::MapsFolder() { return tw::AppFolders::appDataPath() + "/mazes"; }

std::string MazeEditor::PathOf(const std::string& name) { return MapsFolder() + "/" + name + ".txt"; }

bool MazeEditor::Save(const std::string& name) {
    if (std::string problem = NameProblem(name); !problem.empty()) {
        Report(tw::LogLevel::Error, "Cannot save under \"" + name + "\": " + problem);
        return false;
    }
    if (!mapCreated) {
        Report(tw::LogLevel::Error, "请先创建地图.");
        return false;
    }
    // Set before the conversion, because the title line of the file comes from mapName.
    mapName = name;
    MapData map = ToMapData();
    std::string path = PathOf(name), error;
    // The write is skipped when the folder cannot be made, and `error` then holds the reason of
    // the step that failed.
    if (!tw::files::CreateDirectories(MapsFolder(), &error) || !tw::files::WriteAtomic(path, map.ToText(), &error)) {
        Report(tw::LogLevel::Error, "Cannot write " + path + ": " + error);
        return false;
    }
    // An unfinished maze may be saved, so a problem here is only a warning; ExportLevel refuses
    // the same maze.
    if (std::string problem = map.Problem(); !problem.empty())
        Report(tw::LogLevel::Warning, "Saved \"" + name + "\", not playable yet: " + problem);
    else
        Report(tw::LogLevel::Info, "Saved \"" + name + "\" to " + path);
    return true;
}

// One more than the highest numbered level file, or 1 when there is none. Gaps are not filled: 01,
// 02 and 05 give 6.
int MazeEditor::NextLevelId() {
    int highest = 0;
    for (const std::string& file : tw::files::ListDirectory(contentFolder + "/levels")) {
        // At least 5 characters means one before ".txt" and keeps the subtraction from wrapping.
        // At most 10 limits the number to six digits, which std::stoi can hold in an int.
        if (file.size() < 5 || file.size() > 10 || file.compare(file.size() - 4, 4, ".txt") != 0) continue;
        const std::string stem = file.substr(0, file.size() - 4);
        if (stem.find_first_not_of("0123456789") == std::string::npos) highest = std::max(highest, std::stoi(stem));
    }
    return highest + 1;
}

bool MazeEditor::ExportLevel() {
    if (contentFolder.empty()) {
        Report(tw::LogLevel::Error, "No content folder to export into (--editor-content)");
        return false;
    }
    if (!mapCreated) {
        Report(tw::LogLevel::Error, "请先创建地图.");
        return false;
    }
    MapData map = ToMapData();
    // Checked before a number is chosen or anything is written, so a refused maze leaves the
    // content folder untouched.
    if (std::string problem = map.Problem(); !problem.empty()) {
        Report(tw::LogLevel::Error, "Not exported: the content build would refuse it: " + problem);
        return false;
    }
    const int id = NextLevelId();
    char file[16];
    // Pads to two digits without cutting longer numbers: 7 becomes "07.txt" and 123 becomes
    // "123.txt".
    std::snprintf(file, sizeof file, "%02d.txt", id);
    const std::string folder = contentFolder + "/levels", path = folder + "/" + file;
    std::string error;
    if (!tw::files::CreateDirectories(folder, &error) || !tw::files::WriteAtomic(path, map.ToText(), &error)) {
        Report(tw::LogLevel::Error, "Cannot write " + path + ": " + error);
        return false;
    }
    Report(tw::LogLevel::Info, "Exported as level " + std::to_string(id) + " to " + path);
    return true;
}

bool MazeEditor::Load(const std::string& name) {
    if (std::string problem = NameProblem(name); !problem.empty()) {
        Report(tw::LogLevel::Error, "Cannot load \"" + name + "\": " + problem);
        return false;
    }
    std::string path = PathOf(name), error;
    if (!tw::files::Exists(path)) {
        Report(tw::LogLevel::Error, "No map saved as \"" + name + "\" (" + path + ")");
        return false;
    }
    auto text = tw::files::ReadText(path, &error);
    // Reading and parsing share `error`, so the message below fits whichever of them failed. The
    // current map is replaced only after both succeed.
    std::optional<MapData> map = text ? MapData::FromText(*text, &error) : std::nullopt;
    if (!map) {
        Report(tw::LogLevel::Error, "Cannot read " + path + ": " + error);
        return false;
    }
    // A title in the text wins over the file's name, which only fills in for an empty one.
    if (map->mapName.empty()) map->mapName = name;
    FromMapData(*map);
    Report(tw::LogLevel::Info, "Loaded \"" + name + "\"");
    return true;
}

// The one handler that places markers; with the other tools it paints the first cell of a stroke.
void MazeEditor::OnPointerDown(tw::PointerEventData& e) {
    int row, column;
    if (CellAtScreenPoint(e.position, row, column)) Paint(row, column);
}

void MazeEditor::OnInitializePotentialDrag(tw::PointerEventData& e) {
    // Painting follows the finger from the first pixel.
    e.useDragThreshold = false;
}

void MazeEditor::OnDrag(tw::PointerEventData& e) {
    // Markers go where the finger went down; walls, floor and holes are painted along the stroke.
    if (isMarker(tool)) return;
    int row, column;
    // Several events within one cell cost little, because Paint returns once the cell holds the
    // tool's character.
    if (CellAtScreenPoint(e.position, row, column)) Paint(row, column);
}
