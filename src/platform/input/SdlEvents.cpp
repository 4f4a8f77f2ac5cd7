/*
 * Translates SDL's event union into the engine's flat InputEvent and empties SDL's queue through
 * that translation. PollSdlEvents takes one SDL event at a time, runs it through FromSdlEvent and
 * hands the result straight to the caller's function, so nothing is stored between events.
 * FromSdlEvent switches on the SDL type and leaves key codes, button numbers, window changes and
 * window sizes to small helpers. What has no match still reaches the caller, as an event of type
 * None.
 */
#include "platform/input/SdlEvents_local.h"

#include <SDL.h>

namespace tw {
namespace {

// The sums on ranges rely on both enums: SDL numbers A to Z, 1 to 9 and F1 to F12 without gaps,
// and KeyCode must keep the same runs in the same order. SDL_SCANCODE_C is two past
// SDL_SCANCODE_A, so it gives KeyCode::A + 2. A scancode tells the place on the keyboard, not the
// letter the user's layout puts there.
KeyCode keyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    // SDL numbers 0 after 9, so the run that starts at 1 does not reach it.
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    // Android's back button comes from SDL as AC_BACK, so it acts as Escape does.
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
    }
}

// SDL counts left 1, middle 2, right 3, so taking one off would swap right and middle.
int mouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// A mouse or finger event, with the sizes of its window when SDL knows the window.
InputEvent pointer(InputEventType type, uint32_t windowId, glm::vec2 position) {
    InputEvent e(type);
    e.windowId = windowId;
    e.position = position;
    // An id SDL has no window for gives null, and both sizes stay 0; code that divides by them
    // must check first.
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        SDL_GetWindowSize(w, &e.windowSize.x, &e.windowSize.y);
        // On a high-density display a window 800 points wide may have 1600 drawable pixels, so one
        // size cannot stand for the other.
        SDL_GL_GetDrawableSize(w, &e.drawableSize.x, &e.drawableSize.y);
    }
    return e;
}

InputEventType windowEventType(uint8_t event) {
    switch (event) {
    case SDL_WINDOWEVENT_CLOSE: return InputEventType::WindowClose;
    // SDL may send both of these for one change of size, so whoever handles WindowResized must
    // bear getting it twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: return InputEventType::WindowResized;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return InputEventType::WindowFocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST: return InputEventType::WindowFocusLost;
    default: return InputEventType::WindowOther;
    }
}

} // namespace

InputEvent FromSdlEvent(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_QUIT: return InputEvent(InputEventType::Quit);
    case SDL_APP_TERMINATING: return InputEvent(InputEventType::Terminating);
    case SDL_APP_WILLENTERBACKGROUND: return InputEvent(InputEventType::WillEnterBackground);
    case SDL_APP_DIDENTERBACKGROUND: return InputEvent(InputEventType::DidEnterBackground);
    case SDL_APP_DIDENTERFOREGROUND: return InputEvent(InputEventType::DidEnterForeground);
    case SDL_WINDOWEVENT: {
        InputEvent e(windowEventType(ev.window.event));
        e.windowId = ev.window.windowID;
        return e;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        InputEvent e(ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp);
        e.windowId = ev.key.windowID;
        e.key = keyFromScancode(ev.key.keysym.scancode);
        e.repeat = ev.key.repeat != 0;
        return e;
    }
    case SDL_TEXTINPUT: {
        InputEvent e(InputEventType::Text);
        e.windowId = ev.text.windowID;
        // Copies the characters out of the SDL event, so the text does not depend on SDL's buffer
        // afterwards.
        e.text = ev.text.text;
        return e;
    }
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return {};
        return pointer(InputEventType::MouseMotion, ev.motion.windowID, {float(ev.motion.x), float(ev.motion.y)});
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Without this test a touch would arrive as a click as well as a finger event.
        if (ev.button.which == SDL_TOUCH_MOUSEID) return {};
        InputEvent e =
            pointer(ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp,
                    ev.button.windowID, {float(ev.button.x), float(ev.button.y)});
        e.button = mouseButtonIndex(ev.button.button);
        return e;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        InputEventType type = ev.type == SDL_FINGERDOWN ? InputEventType::FingerDown
                              : ev.type == SDL_FINGERUP ? InputEventType::FingerUp
                                                        : InputEventType::FingerMotion;
        InputEvent e = pointer(type, ev.tfinger.windowID, {ev.tfinger.x, ev.tfinger.y});
        e.touchId = static_cast<int64_t>(ev.tfinger.touchId);
        e.fingerId = static_cast<int64_t>(ev.tfinger.fingerId);
        return e;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: {
        InputEvent e(ev.type == SDL_CONTROLLERDEVICEADDED ? InputEventType::ControllerAdded
                                                          : InputEventType::ControllerRemoved);
        // The two meanings cannot be compared: the index is used to open a controller, and only
        // the opened one has the instance id that its removal will carry.
        e.device = ev.cdevice.which;
        return e;
    }
    default: return {};
    }
}

void PollSdlEvents(const std::function<void(const InputEvent&)>& handle) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    // Overwritten on each turn of the loop. The InputEvent made from it lasts only for the call,
    // so a handler that wants it later must copy it.
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(FromSdlEvent(e));
}

} // namespace tw
