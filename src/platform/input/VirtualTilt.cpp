#include "platform/input/VirtualTilt.h"

#include "platform/input/Input.h"
#include "platform/input/InputDevices.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace tw {

glm::vec2 ClampToUnitDisc(const glm::vec2& v) {
    float len = glm::length(v);
    return len > 1.f ? v / len : v;
}

glm::vec2 ApplyRadialDeadZone(const glm::vec2& v, float deadZone) {
    float len = glm::length(v);
    if (len <= deadZone || deadZone >= 1.f) return glm::vec2(0.f);
    float scaled = std::min(1.f, (len - deadZone) / (1.f - deadZone));
    return v / len * scaled;
}

glm::vec2 VirtualTiltSource::target() const {
    auto key = [](KeyCode a, KeyCode b) { return (Input::GetKey(a) || Input::GetKey(b)) ? 1.f : 0.f; };
    glm::vec2 t(key(KeyCode::RightArrow, KeyCode::D) - key(KeyCode::LeftArrow, KeyCode::A),
                key(KeyCode::UpArrow, KeyCode::W) - key(KeyCode::DownArrow, KeyCode::S));
    if (dragging_ && settings_.dragPixelsForFullTilt > 0.f)
        t += (Input::mousePosition() - dragFrom_) / settings_.dragPixelsForFullTilt;
    if (touching_ && settings_.dragPixelsForFullTilt > 0.f)
        t += (touchAt_ - touchFrom_) / settings_.dragPixelsForFullTilt;
    t += ApplyRadialDeadZone(InputDevices::LeftStick(), settings_.stickDeadZone);
    t += InputDevices::DPad();
    return ClampToUnitDisc(t);
}

bool VirtualTiltSource::read(const TiltFrame& frame, TiltReading& out) {
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Input::GetMouseButtonDown(1) || (Input::GetMouseButtonDown(0) && shift)) {
        dragging_ = true;
        dragFrom_ = Input::mousePosition();
    }
    if (dragging_ && !Input::GetMouseButton(1) && !Input::GetMouseButton(0)) dragging_ = false;
    if (settings_.touchDrag) {
        // The first finger steers; lifting it lets the tilt spring back like the other stand-ins.
        const Touch touch = Input::GetTouch(0);
        const bool down =
            Input::touchCount() > 0 && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
        if (down && (!touching_ || touch.phase == TouchPhase::Began)) touchFrom_ = touch.position;
        touching_ = down;
        if (down) touchAt_ = touch.position;
    }

    glm::vec2 goal = target();
    if (frame.deltaTime > 0.f) {
        float share = settings_.easeSeconds > 0.f ? 1.f - std::exp(-frame.deltaTime / settings_.easeSeconds) : 1.f;
        current_ += (goal - current_) * share;
    }
    out = TiltReading{};
    out.gravity = GravityFromTilt(current_.x * settings_.maxTiltDegrees, current_.y * settings_.maxTiltDegrees);
    return true;
}

void VirtualTiltSource::restart() {
    current_ = glm::vec2(0.f);
    dragging_ = false;
    touching_ = false;
}

} // namespace tw
