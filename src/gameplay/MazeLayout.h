// The measures every maze is built to. The content tool builds the maze models with them and the autopilot
// reads mazes back with them, so both include this header.
#pragma once

namespace maze {

inline constexpr float kCellSize = 1.5f; // floor cells are squares this wide
inline constexpr float kFloorTop = 0.f;  // the floor's top face, where the ball rolls
inline constexpr float kFloorThickness = 0.5f;
inline constexpr float kWallHeight = 1.0f; // above the floor
inline constexpr float kStarHeight = 0.6f; // a star floats this high above its floor cell
inline constexpr float kBallRadius = 0.5f; // of the ball template, before its 0.85 scale

// Centre of the cell in column c, row r of a grid `columns` wide and `rows` high, in maze coordinates:
// row 0 is the far end (+z), column 0 the left (-x).
inline float CellX(int c, int columns) { return (static_cast<float>(c) - (columns - 1) * 0.5f) * kCellSize; }
inline float CellZ(int r, int rows) { return ((rows - 1) * 0.5f - static_cast<float>(r)) * kCellSize; }

} // namespace maze
