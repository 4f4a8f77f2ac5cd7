// One event from the system in the engine's own words, as the event pump hands it to input, the input
// devices, the window and the pump's listeners. The platform's event source makes them (see
// SdlEvents_local.h); tests and code that make up input may make them too.
#pragma once

#include "platform/input/Input.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace tw {

enum class InputEventType {
    None,        // nothing the engine reads
    Quit,        // the user or the system asks the app to end
    Terminating, // the system ends the app now, maybe before another frame
    WillEnterBackground,
    DidEnterBackground,
    DidEnterForeground,
    // Of the window `windowId`.
    WindowClose,
    WindowResized,
    WindowFocusGained,
    WindowFocusLost,
    WindowOther, // a change of the window nobody here reads (shown, moved, ...)
    KeyDown,
    KeyUp,
    Text,
    MouseButtonDown,
    MouseButtonUp,
    MouseMotion,
    FingerDown,
    FingerMotion,
    FingerUp,
    ControllerAdded,
    ControllerRemoved,
};

struct InputEvent {
    InputEventType type = InputEventType::None;
    unsigned windowId = 0;
    // Keys: the key (None for keys the engine has no name for) and whether the keyboard repeats it.
    KeyCode key = KeyCode::None;
    bool repeat = false;
    // Text: what was typed, UTF-8.
    std::string text;
    // Mouse buttons: 0 left, 1 right, 2 middle; -1 for any other.
    int button = -1;
    // Mouse: a point of the window from its top left; fingers: a point normalised to the window (0..1), from
    // its top left.
    glm::vec2 position{0.f};
    // Fingers: the touch device and the finger on it.
    int64_t touchId = 0;
    int64_t fingerId = 0;
    // Mouse and fingers: the size of the event's window in points and in drawable pixels, when the event
    // source knows the window (0 otherwise).
    glm::ivec2 windowSize{0};
    glm::ivec2 drawableSize{0};
    // Controllers: the device index (added) or instance id (removed).
    int device = 0;

    InputEvent() = default;
    explicit InputEvent(InputEventType t) : type(t) {}
};

} // namespace tw
