// A level's maze as a binary glTF model: floor and wall boxes (the game gives each a box collider) and decorative
// meshes without colliders, in the theme's materials. glTF is right-handed, the game left-handed: the model is
// written with z = -z of the maze and counter-clockwise front faces, which the game's importer mirrors back.
#pragma once

#include "content/Files.h"
#include "content/LevelSource.h"

#include <string>
#include <vector>

namespace tw::content {

// A rectangle of grid cells.
struct CellRect {
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
};

// Covers the cells where `cells[row][column]` is true with disjoint rectangles, greedily: from the first
// uncovered cell in reading order, as wide as possible, then as deep as that width allows.
std::vector<CellRect> MergeCells(const std::vector<std::vector<bool>>& cells);

// A float as the shortest decimal that reads back to it, so JSON says 0.6 rather than 0.6000000238418579.
double Decimal(float value);

// Node names: root "maze_NN" (extras {"theme", "sky": [top, bottom]}), children "floor_<k>", "wall_<k>" (boxes,
// extras {"collider": "box"}) and "trim_<k>" (extras {"collider": "none"}). Same level, same bytes.
Bytes BuildMazeModel(const LevelSource& level, const std::string& rootName);

} // namespace tw::content
