/*
 * Gathers pointer, key, mouse and text events in one queue and turns them, once a frame, into the
 * state the game polls. HandleEvent and the Simulate calls only translate and queue; ApplyQueued
 * replays the queue in order, and the getters read the result. All of them share the single State
 * behind inputState. BeginFrame has to run before ApplyQueued, because it drops finished touches
 * and clears the one-frame edges that ApplyQueued then sets anew. A pointer event that would hide
 * a Began or an end phase goes back into the queue for the next frame.
 */
#include "platform/input/Input.h"

#include "platform/input/Gyroscope.h"
#include "platform/input/InputEvent.h"
#include "platform/tasks/Time.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

namespace tw {
namespace {

// Where a pointer comes from; two fingers of different sources never share a record.
enum class Origin { Simulated, Finger, Mouse };

// The id alone does not tell pointers apart: a simulated finger 0 and a real finger 0 are two
// touches. Equality serves findTouch; the ordering is there for the set of waiting pointers in
// ApplyQueued.
struct PointerKey {
    Origin origin = Origin::Simulated;
    int64_t device = 0;
    int64_t id = 0;
    bool operator==(const PointerKey& o) const { return origin == o.origin && device == o.device && id == o.id; }
    bool operator<(const PointerKey& o) const {
        return std::tie(origin, device, id) < std::tie(o.origin, o.device, o.id);
    }
};

enum class RawKind { PointerDown, PointerMove, PointerUp, PointerCancel, Key, MouseButton, MouseMove, Text, CancelAll };

struct RawEvent {
    // Left implicit so that a bare kind converts, as in queue({RawKind::CancelAll}).
    RawEvent(RawKind k) : kind(k) {}
    RawEvent(RawKind k, PointerKey p, int requested, glm::vec2 pos)
        : kind(k), pointer(p), requestedId(requested), position(pos) {}
    RawKind kind;
    PointerKey pointer;
    int requestedId = -1; // simulated touches keep the finger id they were given
    glm::vec2 position{0.f};
    int code = 0; // key or mouse button
    bool down = false;
    std::string text; // typed text, UTF-8
};

struct ActiveTouch {
    PointerKey key;
    Touch touch;
};

constexpr int kMouseButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

// Events modify active, which keeps each touch with its key; touches is the copy the game sees,
// rebuilt from active. The Held arrays last until a release, the Down and Up arrays until the next
// BeginFrame.
struct State {
    std::vector<RawEvent> queue;
    std::vector<ActiveTouch> active;
    std::vector<Touch> touches;
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    std::string typed;
    std::array<bool, kMouseButtons> buttonHeld{}, buttonDown{}, buttonUp{};
    glm::vec2 mouse{0.f};
    bool mouseActsAsTouch = true;
    int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
};

State& inputState() {
    static State s;
    return s;
}

// The result points into the active vector, so adding or erasing a touch invalidates it.
ActiveTouch* findTouch(const PointerKey& key) {
    for (auto& t : inputState().active)
        if (t.key == key) return &t;
    return nullptr;
}

// Gives the lowest id no active touch uses: with 0 and 2 taken it returns 1. A touch that ended
// this frame still occupies its id until BeginFrame removes it.
int freeFingerId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(inputState().active.begin(), inputState().active.end(),
                                [id](const ActiveTouch& t) { return t.touch.fingerId == id; });
        if (!used) return id;
    }
}

bool ended(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

void queue(RawEvent e) { inputState().queue.push_back(e); }

// Edges are set only on a real change of the held state, so a second press without a release adds
// none. A press and release within one frame leave both edges set and the key not held.
void setKey(int code, bool down) {
    auto& s = inputState();
    // KeyCode::None is 0 and has no state of its own, hence the test for <= 0.
    if (code <= 0 || code >= kKeys) return;
    if (down && !s.keyHeld[code]) s.keyDown[code] = true;
    if (!down && s.keyHeld[code]) s.keyUp[code] = true;
    s.keyHeld[code] = down;
}

void setButton(int button, bool down) {
    auto& s = inputState();
    if (button < 0 || button >= kMouseButtons) return;
    if (down && !s.buttonHeld[button]) s.buttonDown[button] = true;
    if (!down && s.buttonHeld[button]) s.buttonUp[button] = true;
    s.buttonHeld[button] = down;
}

// Applies one pointer event; false when it has to wait for the next frame so that this frame's phase is seen.
bool applyPointer(const RawEvent& e) {
    auto& s = inputState();
    ActiveTouch* t = findTouch(e.pointer);
    switch (e.kind) {
    case RawKind::PointerDown: {
        if (t) return !ended(t->touch.phase); // a finger lifted this frame comes down again next frame
        ActiveTouch a;
        a.key = e.pointer;
        a.touch.fingerId = e.requestedId >= 0 ? e.requestedId : freeFingerId();
        a.touch.phase = TouchPhase::Began;
        a.touch.position = e.position;
        // This is the time the event is applied, so a press that had to wait a frame begins at the
        // later frame's time.
        a.touch.beganAt = Time::time();
        s.active.push_back(a);
        s.mouse = e.position;
        return true;
    }
    case RawKind::PointerMove:
        // A mouse moved without its button down ends here: there is no touch to move, and the
        // event is used up.
        if (!t) return true;
        if (ended(t->touch.phase)) return false;
        // Adds up, since several moves can fall into one frame: from x 10 to 14 and then to 20
        // gives a delta of 10, not 6.
        t->touch.deltaPosition += e.position - t->touch.position;
        t->touch.position = e.position;
        // A touch that began this frame stays Began even when it moves, so the game cannot miss
        // its start.
        if (t->touch.phase == TouchPhase::Stationary) t->touch.phase = TouchPhase::Moved;
        s.mouse = e.position;
        return true;
    case RawKind::PointerUp:
    case RawKind::PointerCancel:
        if (!t) return true;
        // A quick tap puts Down and Up into one frame. The Up is refused while the phase is Began,
        // BeginFrame then makes the touch Stationary, and the Up ends it in the next frame.
        if (t->touch.phase == TouchPhase::Began || ended(t->touch.phase)) return false;
        t->touch.deltaPosition += e.position - t->touch.position;
        t->touch.position = e.position;
        t->touch.phase = e.kind == RawKind::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    default: return true;
    }
}

// Touches stay in active as Canceled so that the game can see the end; the next BeginFrame removes
// them.
void cancelAll() {
    auto& s = inputState();
    for (auto& t : s.active)
        if (!ended(t.touch.phase)) t.touch.phase = TouchPhase::Canceled;
    // Going through setKey and setButton, rather than clearing the arrays, gives the game a
    // release edge for whatever was held.
    for (int k = 0; k < kKeys; ++k) setKey(k, false);
    for (int b = 0; b < kMouseButtons; ++b) setButton(b, false);
}

// Records the button and gives the pointer event the left button means, if any.
bool mouseButtonAsPointer(const RawEvent& e, RawEvent& pointer) {
    auto& s = inputState();
    // Position and button state are recorded even when no touch comes of the event.
    s.mouse = e.position;
    setButton(e.code, e.down);
    if (e.code != 0) return false;
    PointerKey key{Origin::Mouse, 0, 0};
    if (e.down) {
        // Shift + left drag steers the virtual tilt instead of touching.
        bool steering =
            s.keyHeld[static_cast<int>(KeyCode::LeftShift)] || s.keyHeld[static_cast<int>(KeyCode::RightShift)];
        if (!s.mouseActsAsTouch || steering) return false;
        pointer = {RawKind::PointerDown, key, -1, e.position};
    } else {
        // A release is passed on whatever Shift or mouseActsAsTouch say now, so a touch begun
        // before they changed still ends. If no touch is down, applyPointer ignores it.
        pointer = {RawKind::PointerUp, key, -1, e.position};
    }
    return true;
}

// Mouse coordinates are window points with the origin at the top left; the result is drawable pixels
// from the bottom left, so that the bottom-left pixel reads (0, 0).
glm::vec2 fromWindow(glm::vec2 point) {
    const float x = point.x, y = point.y;
    auto& s = inputState();
    // Without a window size there is no bottom edge to measure from, so y is merely negated.
    if (s.windowW <= 0 || s.windowH <= 0) return {x, -y};
    float sx = s.drawableW > 0 ? float(s.drawableW) / float(s.windowW) : 1.f;
    float sy = s.drawableH > 0 ? float(s.drawableH) / float(s.windowH) : 1.f;
    // The flip uses windowH - 1 because points count from 0. In a window 800 high with a drawable
    // 1600 high, y 799 gives 0 and y 0 gives 799 * 2 = 1598.
    return {x * sx, (float(s.windowH - 1) - y) * sy};
}

// The sizes of the event's window, when its source knew them.
void takeMetrics(const InputEvent& e) {
    if (e.windowSize.x <= 0 && e.windowSize.y <= 0) return;
    auto& s = inputState();
    s.windowW = e.windowSize.x;
    s.windowH = e.windowSize.y;
    s.drawableW = e.drawableSize.x;
    s.drawableH = e.drawableSize.y;
}

// Finger coordinates are normalised to the window, origin at the top left.
glm::vec2 fromNormalized(glm::vec2 point) {
    const float x = point.x, y = point.y;
    auto& s = inputState();
    // Falls back to the window size while the drawable size is unknown. With a drawable of 800 by
    // 1600, the point (0.5, 0.25) becomes (400, 1200).
    float w = float(s.drawableW > 0 ? s.drawableW : s.windowW);
    float h = float(s.drawableH > 0 ? s.drawableH : s.windowH);
    return {x * w, (1.f - y) * h};
}

} // namespace

int Input::touchCount() { return static_cast<int>(inputState().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = inputState().touches;
    // The default touch has finger id 0 and phase Began like a real one, so callers need to
    // compare the index with touchCount first.
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return inputState().touches; }

glm::vec2 Input::mousePosition() { return inputState().mouse; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && inputState().buttonHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && inputState().buttonDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && inputState().buttonUp[b]; }
void Input::setMouseActsAsTouch(bool on) { inputState().mouseActsAsTouch = on; }

// The key indexes the array directly, so it has to be one of the values below KeyCode::Count.
bool Input::GetKey(KeyCode k) { return inputState().keyHeld[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return inputState().keyDown[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return inputState().keyUp[static_cast<size_t>(k)]; }

const std::string& Input::inputString() { return inputState().typed; }

// Looks at held keys and mouse buttons, not at edges: a key pressed and released within one frame
// does not count.
bool Input::anyKey() {
    const auto& s = inputState();
    return std::any_of(s.keyHeld.begin(), s.keyHeld.end(), [](bool b) { return b; }) ||
           std::any_of(s.buttonHeld.begin(), s.buttonHeld.end(), [](bool b) { return b; });
}

Gyroscope& Input::gyro() {
    static Gyroscope g;
    return g;
}

void Input::SimulateTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    RawKind kind;
    switch (phase) {
    case TouchPhase::Began: kind = RawKind::PointerDown; break;
    case TouchPhase::Moved: kind = RawKind::PointerMove; break;
    case TouchPhase::Ended: kind = RawKind::PointerUp; break;
    case TouchPhase::Canceled: kind = RawKind::PointerCancel; break;
    // Stationary comes from BeginFrame for touches that receive no event, so there is nothing to
    // queue.
    default: return;
    }
    queue({kind, {Origin::Simulated, 0, fingerId}, fingerId, position});
}

void Input::SimulateKey(KeyCode key, bool down) {
    RawEvent e{RawKind::Key};
    e.code = static_cast<int>(key);
    e.down = down;
    queue(e);
}

void Input::SimulateText(const std::string& utf8) {
    RawEvent e{RawKind::Text};
    e.text = utf8;
    queue(e);
}

// Positions given to the Simulate calls are already drawable pixels from the bottom left; the
// conversion from window points happens in HandleEvent alone.
void Input::SimulateMouseButton(int button, bool down, glm::vec2 position) {
    RawEvent e{RawKind::MouseButton};
    e.code = button;
    e.down = down;
    e.position = position;
    queue(e);
}

void Input::SimulateMouseMove(glm::vec2 position) {
    RawEvent e{RawKind::MouseMove};
    e.position = position;
    queue(e);
}

void Input::SetWindowMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    auto& s = inputState();
    s.windowW = windowWidth;
    s.windowH = windowHeight;
    s.drawableW = drawableWidth;
    s.drawableH = drawableHeight;
}

void Input::BeginFrame() {
    auto& s = inputState();
    s.active.erase(
        std::remove_if(s.active.begin(), s.active.end(), [](const ActiveTouch& t) { return ended(t.touch.phase); }),
        s.active.end());
    // Survivors start as Stationary with no movement; a move applied later in the frame turns them
    // into Moved.
    for (auto& t : s.active) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = glm::vec2(0.f);
    }
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.typed.clear();
    s.buttonDown.fill(false);
    s.buttonUp.fill(false);
}

void Input::HandleEvent(const InputEvent& ev) {
    switch (ev.type) {
    case InputEventType::KeyDown:
    case InputEventType::KeyUp: {
        // Auto-repeat is dropped because cancelAll may have released the key meanwhile, and a
        // repeat would then count as a new press.
        if (ev.repeat || ev.key == KeyCode::None) return;
        RawEvent e{RawKind::Key};
        e.code = static_cast<int>(ev.key);
        e.down = ev.type == InputEventType::KeyDown;
        queue(e);
        return;
    }
    case InputEventType::Text: {
        RawEvent e{RawKind::Text};
        e.text = ev.text;
        queue(e);
        return;
    }
    case InputEventType::MouseMotion:
        // The sizes have to be taken first, as fromWindow reads them. Converting now also means
        // that a later resize does not shift positions already queued.
        takeMetrics(ev);
        queue({RawKind::MouseMove, {}, -1, fromWindow(ev.position)});
        return;
    case InputEventType::MouseButtonDown:
    case InputEventType::MouseButtonUp: {
        if (ev.button < 0) return;
        takeMetrics(ev);
        RawEvent e{RawKind::MouseButton};
        e.code = ev.button;
        e.down = ev.type == InputEventType::MouseButtonDown;
        e.position = fromWindow(ev.position);
        queue(e);
        return;
    }
    case InputEventType::FingerDown:
    case InputEventType::FingerMotion:
    case InputEventType::FingerUp: {
        takeMetrics(ev);
        RawKind kind = ev.type == InputEventType::FingerDown ? RawKind::PointerDown
                       : ev.type == InputEventType::FingerUp ? RawKind::PointerUp
                                                             : RawKind::PointerMove;
        // The requested id of -1 lets applyPointer choose a small free finger id; the device's own
        // ids serve only as the key.
        queue({kind, {Origin::Finger, ev.touchId, ev.fingerId}, -1, fromNormalized(ev.position)});
        return;
    }
    case InputEventType::WindowFocusLost:
    case InputEventType::WillEnterBackground: queue({RawKind::CancelAll}); return;
    default: return;
    }
}

void Input::ApplyQueued() {
    auto& s = inputState();
    std::vector<RawEvent> events;
    // The swap empties the live queue, so events put back below wait for the next call instead of
    // being replayed in this one.
    events.swap(s.queue);
    // Once one event of a pointer waits for the next frame, its later events wait too, keeping their order.
    std::set<PointerKey> waiting;
    auto pointer = [&](const RawEvent& e) {
        // For Down, Up, Down, Up of one finger in a single frame, the first call applies the first
        // Down and keeps the rest; the phases then read Began, Ended, Began, Ended over four
        // frames.
        if (waiting.count(e.pointer) || !applyPointer(e)) {
            waiting.insert(e.pointer);
            s.queue.push_back(e);
        }
    };
    for (const RawEvent& e : events) {
        switch (e.kind) {
        case RawKind::PointerDown:
        case RawKind::PointerMove:
        case RawKind::PointerUp:
        case RawKind::PointerCancel: pointer(e); break;
        case RawKind::Key: setKey(e.code, e.down); break;
        case RawKind::Text: s.typed += e.text; break;
        case RawKind::MouseButton: {
            // The kind is a placeholder; mouseButtonAsPointer overwrites the event whenever it
            // returns true.
            RawEvent p{RawKind::PointerMove};
            if (mouseButtonAsPointer(e, p)) pointer(p);
            break;
        }
        case RawKind::MouseMove:
            // The mouse position follows at once, even when the matching touch move has to wait.
            s.mouse = e.position;
            pointer({RawKind::PointerMove, {Origin::Mouse, 0, 0}, -1, e.position});
            break;
        case RawKind::CancelAll: cancelAll(); break;
        }
    }
    s.touches.clear();
    for (const auto& t : s.active) s.touches.push_back(t.touch);
}

void Input::Reset() {
    auto& s = inputState();
    // The window sizes survive the reset, since they describe the window and not the input.
    // Everything else returns to its default, mouseActsAsTouch included.
    int ww = s.windowW, wh = s.windowH, dw = s.drawableW, dh = s.drawableH;
    s = State{};
    s.windowW = ww;
    s.windowH = wh;
    s.drawableW = dw;
    s.drawableH = dh;
    gyro().Reset();
}

void Input::CancelAll() {
    cancelAll();
    auto& s = inputState();
    // The copy is rebuilt here so that the cancelled touches show at once, without waiting for
    // ApplyQueued.
    s.touches.clear();
    for (const auto& t : s.active) s.touches.push_back(t.touch);
}

} // namespace tw
