/*
 * Solves for the field of view and lens shift that place a set of world points inside a free
 * rectangle of the screen. Fit solves for one rectangle. Frame starts from the safe box less a
 * margin, cuts it down control by control with Fit judging each possible cut, and runs Fit once
 * more on what remains.
 */
#include "gameplay/ViewFit.h"

#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ViewFit {

ScreenBox SafeBox() {
    const tw::ScreenInsets& in = tw::Screen::safeInsets();
    const glm::vec2 size(tw::Screen::width(), tw::Screen::height());
    // The upper corner is held at or above the lower one, so insets larger than the screen give an
    // empty box, not an inverted one.
    return {glm::vec2(in.left, in.bottom), glm::max(size - glm::vec2(in.right, in.top), glm::vec2(in.left, in.bottom))};
}

std::vector<glm::vec3> Corners(const glm::vec3& lo, const glm::vec3& hi) {
    std::vector<glm::vec3> corners;
    // Bits 0, 1 and 2 of i choose hi over lo for x, y and z: i = 5 gives (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    return corners;
}

std::optional<ViewFrame> Fit(const glm::mat4& worldToCamera, const std::vector<glm::vec3>& points, glm::vec2 viewport,
                             const ScreenBox& free) {
    if (free.Empty() || viewport.x <= 0 || viewport.y <= 0) return std::nullopt;
    // Directions to the points as slopes across and up the view: a point at slope s shows at s / tan(fov/2).
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    if (points.empty()) return std::nullopt;
    for (const glm::vec3& point : points) {
        glm::vec4 eye = worldToCamera * glm::vec4(point, 1.f);
        // Visible points have negative z here; the small threshold also keeps the division below
        // away from zero.
        if (eye.z > -1e-3f) return std::nullopt;
        glm::vec2 slope = glm::vec2(eye) / -eye.z;
        lo = glm::min(lo, slope);
        hi = glm::max(hi, slope);
    }
    const float aspect = viewport.x / viewport.y;
    // The free area in normalised device coordinates (-1..1 across the viewport).
    const glm::vec2 ndcMin = free.min / viewport * 2.f - 1.f, ndcMax = free.max / viewport * 2.f - 1.f;
    const glm::vec2 room = ndcMax - ndcMin;
    // The direction that needs the wider view decides. With slopes spanning 1 both ways, a 2:1
    // viewport and the full room of 2, this is max(0.5, 0.25) = 0.5, about 53 degrees.
    float halfTan = std::max((hi.y - lo.y) / room.y, (hi.x - lo.x) / (aspect * room.x));
    float fov = glm::degrees(2.f * std::atan(halfTan));
    fov = std::clamp(fov, kMinFieldOfView, kMaxFieldOfView);
    // Taken again from the clamped angle, since the centring must match the field of view that is
    // returned. If the upper limit cut the angle, the points overrun the free area but stay
    // centred on it.
    halfTan = std::tan(glm::radians(fov) * 0.5f);
    // Centre the box in the free area: its middle slope lands on the area's middle.
    const glm::vec2 middle = (lo + hi) * 0.5f;
    const glm::vec2 drawnAt{middle.x / (halfTan * aspect), middle.y / halfTan};
    ViewFrame frame;
    frame.fieldOfView = fov;
    // NDC is 2 units wide, so halving turns the distance into a fraction of the viewport: 0.5 in
    // NDC becomes a shift of 0.25.
    frame.lensShift = ((ndcMin + ndcMax) * 0.5f - drawnAt) * 0.5f;
    return frame;
}

std::optional<ViewFrame> Frame(const glm::mat4& worldToCamera, const std::vector<glm::vec3>& points, glm::vec2 viewport,
                               const ScreenBox& safe, const std::vector<ScreenBox>& controls, float margin) {
    ScreenBox free{safe.min + glm::vec2(margin), safe.max - glm::vec2(margin)};
    for (const ScreenBox& c : controls) {
        if (c.Empty() || c.max.x <= free.min.x || c.min.x >= free.max.x || c.max.y <= free.min.y ||
            c.min.y >= free.max.y)
            continue;
        // Below, above, right of and left of the control. A cut that leaves no room is an empty
        // box, which Fit refuses.
        const ScreenBox candidates[] = {{free.min, {free.max.x, std::min(free.max.y, c.min.y - margin)}},
                                        {{free.min.x, std::max(free.min.y, c.max.y + margin)}, free.max},
                                        {{std::max(free.min.x, c.max.x + margin), free.min.y}, free.max},
                                        {free.min, {std::min(free.max.x, c.min.x - margin), free.max.y}}};
        // The narrowest field of view frames the box largest.
        std::optional<ScreenBox> best;
        float bestFov = 0.f;
        for (const ScreenBox& candidate : candidates) {
            auto frame = Fit(worldToCamera, points, viewport, candidate);
            // The strict comparison keeps the earlier candidate on a tie, which happens when
            // clamping gives several cuts the same angle.
            if (frame && (!best || frame->fieldOfView < bestFov)) {
                best = candidate;
                bestFov = frame->fieldOfView;
            }
        }
        if (!best) return std::nullopt;
        // Each cut is final and narrows the area for the controls after it, so their order can
        // change the result.
        free = *best;
    }
    return Fit(worldToCamera, points, viewport, free);
}

} // namespace ViewFit
