/*
 * Turns presses and drags along a track into a number, and that number into anchors for a fill and
 * a handle. Every write after construction goes through one private setter, which limits the
 * value, redraws, and only then notifies. Pointer input runs the other way: screen position, point
 * local to the track, share from 0 to 1, value, and back into that setter.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace tw {

void Slider::Awake() {
    Selectable::Awake();
    set(value_, false);
}

void Slider::set(float v, bool notify) {
    // Sorted because std::clamp is undefined when its low bound exceeds its high one; limits of 10
    // and 0 accept 0 to 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, so Awake can place the rectangles by setting the value it
    // already has. Listeners come after it and see the finished state.
    updateVisuals();
    if (changed && notify) onValueChanged.Invoke(gameObject().name(), value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    // Equal limits would divide by zero.
    if (maxValue == minValue) return 0.f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }

void Slider::updateVisuals() {
    float n = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo{0.f, 0.f}, hi{1.f, 1.f};
        // At a share of 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed.
        if (reversed())
            lo[axis] = 1.f - n;
        else
            hi[axis] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo{0.f, 0.f}, hi{1.f, 1.f};
        float at = reversed() ? 1.f - n : n;
        lo[axis] = at;
        hi[axis] = at;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::valueFromPointer(const PointerEventData& e) {
    // The track is the parent of the handle or the fill, or the slider itself.
    GameObject* trackObject = &gameObject();
    if (handleRect && handleRect->gameObject().parent())
        trackObject = handleRect->gameObject().parent();
    else if (fillRect && fillRect->gameObject().parent())
        trackObject = fillRect->gameObject().parent();
    RectTransform* track = trackObject->GetComponent<RectTransform>();
    if (!track) return;
    glm::vec2 local;
    if (!track->ScreenPointToLocalPoint(e.position, local)) return;
    Rect r = track->rect();
    int axis = horizontal() ? 0 : 1;
    float len = axis == 0 ? r.width : r.height;
    if (len <= 0) return;
    // The rectangle's own minimum is taken off first: on a track from -50 to 50, a local 25 gives
    // 0.75.
    float n = (local[axis] - r.min()[axis]) / len;
    setNormalizedValue(reversed() ? 1.f - std::clamp(n, 0.f, 1.f) : std::clamp(n, 0.f, 1.f));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    valueFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    valueFromPointer(e);
}

} // namespace tw
