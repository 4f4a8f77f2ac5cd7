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

// The area inside `safe` left free by the controls: a control in the upper half pushes the top edge down
// below it, one in the lower half pushes the bottom edge up above it; `margin` pixels stay clear of each.
ScreenBox FreeArea(const ScreenBox& safe, const std::vector<ScreenBox>& controls, float margin);

// The field of view and lens shift with which every corner of the box [boxMin, boxMax] (world space), seen
// through `worldToCamera` (GL eye space, looking down -z) on a viewport of `viewport` pixels, lands inside
// `free`, as large as the free area allows and centred in it. Nothing when a corner is behind the camera or the
// free area is empty. The field of view is clamped to [kMinFieldOfView, kMaxFieldOfView].
std::optional<ViewFrame> Fit(const glm::mat4& worldToCamera, const glm::vec3& boxMin, const glm::vec3& boxMax,
                             glm::vec2 viewport, const ScreenBox& free);

} // namespace ViewFit
