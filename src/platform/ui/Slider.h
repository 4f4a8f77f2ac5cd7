// A slider: a value between a minimum and a maximum (0 and 1 unless set), shown by a fill rectangle and a
// handle, set by pressing or dragging along its track.
#pragma once

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace tw {

class Slider : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    // Its anchors are set to cover the value's part of its parent.
    Ref<RectTransform> fillRect;
    // Its anchors are set to sit at the value's place in its parent.
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    // Template fields: those of a selectable, minValue, maxValue, wholeNumbers, "direction"
    // ("left-to-right", ...), fillRect, handleRect ({"ref": path}), "value" (set without notifying).
    template <class T> static void Fields(FieldTable<T>& f);

    float value() const { return value_; }
    // Clamped (and rounded for whole numbers); notifies the listeners when the value changes.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void set(float v, bool notify);
    void updateVisuals();
    void valueFromPointer(const PointerEventData& e);
    bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    float value_ = 0.f;
};

template <class T> void Slider::Fields(FieldTable<T>& f) {
    Selectable::Fields(f);
    BaseField(f, "minValue", &Slider::minValue);
    BaseField(f, "maxValue", &Slider::maxValue);
    BaseField(f, "wholeNumbers", &Slider::wholeNumbers);
    BaseField(f, "fillRect", &Slider::fillRect);
    BaseField(f, "handleRect", &Slider::handleRect);
    f.custom("direction", [](T& s, const Json& j, const BindContext&) {
        s.direction = ReadEnumName<Direction>(j,
                                              {{"LeftToRight", Direction::LeftToRight},
                                               {"RightToLeft", Direction::RightToLeft},
                                               {"BottomToTop", Direction::BottomToTop},
                                               {"TopToBottom", Direction::TopToBottom}},
                                              "slider direction");
    });
    f.custom("value", [](T& s, const Json& j, const BindContext&) {
        float v = 0;
        ReadJsonValue(j, v);
        s.SetValueWithoutNotify(v);
    });
}

} // namespace tw
