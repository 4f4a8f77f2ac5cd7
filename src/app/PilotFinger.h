// The autopilot's finger: taps and drags on the screen through the engine's touch input, one touch event a
// frame, so the UI sees what a player's finger would make.
#pragma once

#include "platform/input/Input.h"

#include <glm/vec2.hpp>

#include <deque>
#include <optional>
#include <utility>

namespace tw {
class GameObject;
class RectTransform;
} // namespace tw

class PilotFinger {
public:
    // A gesture is still being made (its remaining touch events go out one a frame), or its last event has
    // not reached the UI yet.
    bool busy() const { return !events_.empty() || settling_ > 0; }
    // Puts out the next touch event; call once a frame.
    void step();

    // A press and a release on the centre of the object's rectangle; false (nothing queued) when the object
    // is missing, inactive or has no rectangle.
    bool Tap(const tw::GameObject* object);
    // A press at `from`, a steady move by `by` pixels, then a short rest before the release, so the drag ends
    // without a fling.
    void Drag(glm::vec2 from, glm::vec2 by);

    // The screen centre of an active object's rectangle.
    static std::optional<glm::vec2> CentreOf(const tw::GameObject* object);
    // The rectangle covers the screen point.
    static bool Covers(const tw::RectTransform& rect, glm::vec2 point);

private:
    std::deque<std::pair<tw::TouchPhase, glm::vec2>> events_;
    int settling_ = 0;
};
