/*
 * Queues the touch events of taps and drags and feeds them to the engine's simulated input, one
 * for each call of step(). After the last event it stays busy a little longer, so that the next
 * gesture is not planned before the UI has acted on this one. Gestures queued while busy play in
 * order.
 */
#include "app/PilotFinger.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace {

constexpr int kFinger = 0;
constexpr int kDragFrames = 10;
constexpr int kRestFrames = 6;
// An injected event is applied at the start of the next frame and acted on during it.
constexpr int kSettleFrames = 2;

} // namespace

// A tap takes four calls: the press, the release, then two that count the settling down to zero,
// after which busy() is false.
void PilotFinger::step() {
    if (events_.empty()) {
        if (settling_ > 0) --settling_;
        return;
    }
    auto [phase, at] = events_.front();
    events_.pop_front();
    tw::Input::SimulateTouch(kFinger, phase, at);
    if (events_.empty()) settling_ = kSettleFrames;
}

// The centre is read now, not when the events go out, so an object that moves in between may be
// missed.
bool PilotFinger::Tap(const tw::GameObject* object) {
    const std::optional<glm::vec2> at = CentreOf(object);
    if (!at) return false;
    events_.emplace_back(tw::TouchPhase::Began, *at);
    events_.emplace_back(tw::TouchPhase::Ended, *at);
    return true;
}

void PilotFinger::Drag(glm::vec2 from, glm::vec2 by) {
    events_.emplace_back(tw::TouchPhase::Began, from);
    // Each position is worked out from the start: a drag by 200 pixels passes 20, 40 and so on up
    // to exactly 200.
    for (int i = 1; i <= kDragFrames; ++i)
        events_.emplace_back(tw::TouchPhase::Moved, from + by * (static_cast<float>(i) / kDragFrames));
    // Moves to where it already is: the finger rests, the view's speed falls to nothing.
    for (int i = 0; i < kRestFrames; ++i) events_.emplace_back(tw::TouchPhase::Moved, from + by);
    events_.emplace_back(tw::TouchPhase::Ended, from + by);
}

std::optional<glm::vec2> PilotFinger::CentreOf(const tw::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    const auto* rect = object->GetComponent<tw::RectTransform>();
    if (!rect) return std::nullopt;
    glm::vec2 corners[4];
    rect->GetScreenCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre.
    return (corners[0] + corners[2]) * 0.5f;
}

bool PilotFinger::Covers(const tw::RectTransform& rect, glm::vec2 point) {
    glm::vec2 corners[4];
    rect.GetScreenCorners(corners);
    // Sorting the two corners makes the test independent of which one is lower; points on the edge
    // count as covered.
    const glm::vec2 low = glm::min(corners[0], corners[2]), high = glm::max(corners[0], corners[2]);
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y;
}
