// The record of one map made in the maze editor, and its file form: the level source format of the content
// folder (a header of "key: value" lines, a "---" line, then the grid, first row at the far end), so that a
// saved map is a level the content tool builds as it stands.
#pragma once

#include "gameplay/LevelSource.h"
#include "platform/core/Math.h"

#include <optional>
#include <string>
#include <vector>

struct MapData {
    static constexpr int kMaxStars = levelsource::kMaxStars;
    // The colour sets the game's mazes come in.
    static const std::vector<std::string>& Themes();

    std::string mapName;
    std::string spPlane;
    std::string spWall;
    std::string spSlow;
    // Maze coordinates, as the level table has them: start and destination on the floor, stars at their
    // floating height, in reading order.
    glm::vec3 origin{0.f};
    glm::vec3 destination{0.f};
    std::vector<glm::vec3> stars;

    std::string theme = "meadow";
    // One text per grid row, cells as in mapcell; all rows as wide.
    std::vector<std::string> rows;

    bool operator==(const MapData&) const = default;

    int rowCount() const { return static_cast<int>(rows.size()); }
    int columnCount() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
    char at(int row, int column) const;

    // Sets origin, destination and stars from the grid.
    void UpdatePositions();
    // Why the ball could not play it, or "" when it can: exactly one start and one destination, at most
    // three stars, and the destination and every star reachable from the start over open floor without
    // touching the destination (which ends the level), as the content build checks it.
    std::string Problem() const;

    // The file text: "title: <mapName>", "theme: <theme>", "---", then the rows.
    std::string ToText() const;
    // Reads that text back, the sprite names left empty; nothing (and the reason in `error`) when it is not
    // a map: an unknown or repeated header key, an unknown theme, no "---", an unknown cell, an empty grid.
    static std::optional<MapData> FromText(const std::string& text, std::string* error = nullptr);

private:
    levelsource::Level level() const;
};
