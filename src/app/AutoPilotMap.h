// The loaded maze read back as the autopilot's grid, whole, however large: the level's own grid where its model
// carries one ({"grid": [rows]} on the model's root, as the content tool writes it), otherwise a map made by
// casting a ray down onto every cell of the model's bounds, on a lattice through the start.
#pragma once

#include "app/AutoPilotPlan.h"
#include "platform/core/Object.h"

#include <optional>
#include <string>

namespace tw {
class GameObject;
class PhysicsWorld;
} // namespace tw

struct MazeMap {
    MazeGrid grid;
    // The object whose local coordinates the grid's cells are in.
    tw::Ref<tw::GameObject> frame;
};

// Cells past these many are refused: a model's grid is outside input, and every cast ray costs a little.
inline constexpr long kMaxMapCells = 1024L * 1024L;
inline constexpr long kMaxCastCells = 512L * 512L;

// `maze` is the level's maze root; `start` is the start point in its local coordinates. Nothing, with `why`
// set, when the model has neither a usable grid nor anything to cast rays onto.
std::optional<MazeMap> ReadMazeMap(tw::GameObject& maze, const glm::vec3& start, tw::PhysicsWorld* physics,
                                   std::string& why);
