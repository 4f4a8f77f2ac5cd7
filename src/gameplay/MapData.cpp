/*
 * Turns the editor's record of a maze into level text and back, and derives the start, destination
 * and star positions from its grid. Writing and checking both go through a levelsource::Level
 * built afresh from the record, so `rows` decides the result and the stored positions play no
 * part. Reading parses the text, pads the rows to one width and then computes the positions. Code
 * that changes `rows` must call UpdatePositions before it relies on them.
 */
#include "gameplay/MapData.h"

#include "gameplay/MazeLayout.h"

#include <algorithm>

namespace {

glm::vec3 cellCentre(const MapData& map, levelsource::GridCell cell, float height) {
    return {maze::CellX(cell.column, map.columnCount()), height, maze::CellZ(cell.row, map.rowCount())};
}

} // namespace

const std::vector<std::string>& MapData::Themes() {
    static const std::vector<std::string> themes(levelsource::kThemes.begin(), levelsource::kThemes.end());
    return themes;
}

char MapData::at(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(rows[row].size()))
        return mapcell::kHole;
    return rows[row][column];
}

levelsource::Level MapData::level() const {
    levelsource::Level level;
    level.title = mapName;
    level.theme = theme;
    level.rows = rows;
    // The widest row sets the width: rows of 5, 7 and 6 characters give 7 columns, and no rows
    // give 0.
    for (const std::string& row : rows) level.columns = std::max(level.columns, static_cast<int>(row.size()));
    return level;
}

void MapData::UpdatePositions() {
    levelsource::Level grid = level();
    std::vector<levelsource::GridCell> starts = grid.cellsOf(mapcell::kStart);
    std::vector<levelsource::GridCell> destinations = grid.cellsOf(mapcell::kDestination);
    // With several starts in the grid the last in reading order counts; with none the position
    // falls back to zero.
    origin = starts.empty() ? glm::vec3(0.f) : cellCentre(*this, starts.back(), maze::kFloorTop);
    destination = destinations.empty() ? glm::vec3(0.f) : cellCentre(*this, destinations.back(), maze::kFloorTop);
    stars.clear();
    for (levelsource::GridCell star : grid.cellsOf(mapcell::kStar))
        stars.push_back(cellCentre(*this, star, maze::kStarHeight));
}

std::string MapData::Problem() const {
    std::optional<levelsource::Fault> problem = levelsource::FindProblem(level());
    return problem ? problem->brief : "";
}

std::string MapData::ToText() const { return levelsource::Write(level()); }

std::optional<MapData> MapData::FromText(const std::string& text, std::string* error) {
    levelsource::Fault fault;
    std::optional<levelsource::Level> level = levelsource::Parse(text, &fault);
    if (!level) {
        if (error) *error = (fault.line > 0 ? "line " + std::to_string(fault.line) + ": " : "") + fault.brief;
        return std::nullopt;
    }
    MapData map;
    map.mapName = level->title;
    map.theme = level->theme;
    map.rows = std::move(level->rows);
    // Missing cells at the end of a short row are holes.
    for (std::string& row : map.rows) row.resize(static_cast<size_t>(level->columns), mapcell::kHole);
    map.UpdatePositions();
    return map;
}
