// Touches, the mouse, keys and the device tilt, as the game reads them during a frame.
//
// Every source of pointer input (fingers, the left mouse button, injected touches) becomes the same
// raw event, applied at the start of the next frame by the event pump, so a touch that begins is seen as
// Began for exactly one frame whatever its origin. Positions are pixels of the drawable area, origin at the
// bottom left, y up.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class Gyroscope;
struct InputEvent;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.f};
    // Movement since the previous frame, in pixels.
    glm::vec2 deltaPosition{0.f};
    // Game time at which the touch began.
    double beganAt = 0.0;
};

// The keys the game and the desktop stand-ins use. Android's back button arrives as Escape.
enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

class Input {
public:
    // Touches of this frame, mouse touch included.
    static int touchCount();
    // The i-th touch of this frame (0 <= i < touchCount); a default touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Pointer position in pixels, bottom-left origin; the last finger position on a touch screen.
    static glm::vec2 mousePosition();
    // Buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // When false, the left mouse button no longer acts as a touch (a phone build, or a test).
    static void setMouseActsAsTouch(bool on);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // The text typed this frame, UTF-8, as the keyboard layout and input method produced it.
    static const std::string& inputString();

    static Gyroscope& gyro();

    // Injection for tests, the autopilot and tools; applied at the start of the next frame like device
    // input. A Began for a finger that is down, or a Moved/Ended for one that is not, is ignored.
    // Stationary is not an event and does nothing.
    static void SimulateTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void SimulateKey(KeyCode key, bool down);
    static void SimulateText(const std::string& utf8);
    static void SimulateMouseButton(int button, bool down, glm::vec2 position);
    static void SimulateMouseMove(glm::vec2 position);

    // Sizes used to turn window coordinates into drawable pixels when an event's window cannot be asked
    // (set by the window whenever it resizes, or by tests).
    static void SetWindowMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Driven by the event pump, once a frame: ages last frame's touches and key edges, then applies the
    // queued raw events.
    static void BeginFrame();
    static void HandleEvent(const InputEvent& event);
    static void ApplyQueued();
    // Forgets every touch, key and queued event (between tests, on focus loss).
    static void Reset();
    // Ends every touch (Canceled) and releases every key and button; used when the app loses focus.
    static void CancelAll();
};

} // namespace tw
