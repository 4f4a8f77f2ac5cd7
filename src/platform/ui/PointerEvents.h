// Pointer input for the UI: the events fed in from touches and the mouse, the state of one pointer that
// handlers receive, and the handler interfaces a component implements to receive them.
#pragma once

#include "platform/core/GameObject.h"

#include <glm/glm.hpp>

#include <string>

namespace tw {

enum class PointerPhase { Down, Move, Up, Cancel };

// One change of one pointer. Touches use their finger id; the mouse uses kMousePointerId and may move
// without being pressed (hover).
struct PointerEvent {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    glm::vec2 position{0.f}; // screen pixels, origin bottom left
};
constexpr int kMousePointerId = -1;

enum class UIKey { Backspace, Delete, Return, Escape, Left, Right, Home, End };

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 delta{0.f};
    glm::vec2 pressPosition{0.f};
    glm::vec2 scrollDelta{0.f};
    // The object under the pointer; the object that took the press; the object hit by the press; the drag's.
    Ref<GameObject> pointerEnter, pointerPress, rawPointerPress, pointerDrag;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    // A drag handler may clear this in its potential-drag hook to start dragging at once (sliders).
    bool useDragThreshold = true;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData&) {}
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// Takes the keyboard focus when pressed (input fields).
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};
class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKey(UIKey key) = 0;
};

} // namespace tw
