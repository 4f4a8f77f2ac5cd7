// How the play camera frames a maze on any screen shape: the part of the screen the maze may fill (the safe
// area less the bands the display's controls cover), and the field of view and lens shift that fit a box
// into it seen from a fixed camera placement. The camera itself never moves for this: its placement stays the
// level controller's (on the sphere about the maze, looking at it).
#pragma once

#include "platform/core/Math.h"

#include <optional>
#include <vector>

// A rectangle on screen in pixels, origin at the bottom left, y up.
struct ScreenBox {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    bool operator==(const ScreenBox&) const = default;
};

struct ViewFrame {
    float fieldOfView = 0.f; // vertical, degrees
    glm::vec2 lensShift{0.f};
};

namespace ViewFit {

// Never narrower: a maze seen through a keyhole looks flat and every tilt swings it hard.
constexpr float kMinFieldOfView = 20.f;
// Never wider: beyond this the walls at the edges lean out like a fish-eye.
constexpr float kMaxFieldOfView = 100.f;

// The current screen less its covered edges (notch, rounded corners), in pixels.
ScreenBox SafeBox();

// The eight corners of the box [lo, hi].
std::vector<glm::vec3> Corners(const glm::vec3& lo, const glm::vec3& hi);

// The field of view and lens shift with which every one of the points (world space), seen
// through `worldToCamera` (GL eye space, looking down -z) on a viewport of `viewport` pixels, lands inside
// `free`, as large as the free area allows and centred in it. Nothing when a point is behind the camera or the
// free area is empty. The field of view is clamped to [kMinFieldOfView, kMaxFieldOfView].
std::optional<ViewFrame> Fit(const glm::mat4& worldToCamera, const std::vector<glm::vec3>& points, glm::vec2 viewport,
                             const ScreenBox& free);

// The framing of the points inside `safe` and clear of the controls, `margin` pixels from each: each control
// takes the edge of the free area (above, below, left or right of it) that costs the points' picture least, so a
// landscape screen keeps its controls at the sides and a portrait one above and below. Nothing when no framing exists
// (see Fit).
std::optional<ViewFrame> Frame(const glm::mat4& worldToCamera, const std::vector<glm::vec3>& points, glm::vec2 viewport,
                               const ScreenBox& safe, const std::vector<ScreenBox>& controls, float margin);

} // namespace ViewFit
