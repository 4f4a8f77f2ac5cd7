// The game's window: an OpenGL 3.3 core context (or OpenGL ES 3.0), resizable, high-DPI aware, portrait 9:16
// like a phone by default.
//
// Events: the input module's event pump owns the system's event queue. It calls `Window::DispatchEvent` for
// every event; the window takes the ones that concern it (close and quit -> Engine::requestQuit, focus ->
// Engine::setFocus, size changes -> the drawable size) and returns whether it used the event. A pump marks
// itself with `SetEventPumpAttached(true)`; until one does, the GL renderer polls the queue itself
// (`PollEvents`) so that a window alone still closes and resizes.
#pragma once

#include "platform/input/InputEvent.h"
#include "platform/render/Screen.h"

#include <memory>
#include <string>

namespace tw {

struct WindowSettings {
    std::string title = "Tiltwise";
    int width = 540; // logical size
    int height = 960;
    bool fitDisplay = true; // shrink (keeping the shape) when the display is smaller
    bool resizable = true;
    bool hidden = false; // for tests: the renderer draws into its own framebuffer either way
    bool vsync = true;
#ifdef __EMSCRIPTEN__
    bool gles = true; // a browser offers WebGL 2, which is OpenGL ES 3.0
#else
    bool gles = false; // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core
#endif
    // The edges a phone would cover (notch, rounded corners), in logical units: a desktop window has none, so
    // tests and authors give them to see a phone's safe area.
    ScreenInsets safeInsets;
};

class Window {
public:
    // Opens the window and makes its GL context current. nullptr (and `error`) when no display or no suitable
    // GL is available.
    static std::unique_ptr<Window> Open(const WindowSettings& settings = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window, or nullptr.
    static Window* Main() { return main_; }

    int width() const { return width_; } // logical
    int height() const { return height_; }
    int drawableWidth() const { return drawableWidth_; } // pixels
    int drawableHeight() const { return drawableHeight_; }
    float dpi() const { return dpi_; }
    // The covered edges in pixels of the drawable.
    ScreenInsets safeInsets() const;
    // Of the display the window is on, in Hz; 0 when the display does not say.
    int refreshRate() const;
    bool isGles() const { return gles_; }
    bool hidden() const { return hidden_; }
    // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& glRendererName() const { return rendererName_; }
    // Mesa's llvmpipe/softpipe and other CPU rasterisers: leave expensive filtering off.
    bool softwareRenderer() const;

    void makeCurrent();
    void swap();
    // Reads the window's size again (after a resize event, or when the platform changed it).
    void refreshSize();

    bool HandleEvent(const InputEvent& event);
    // For the event pump: hands an event to the open window. False when there is none or it was not used.
    static bool DispatchEvent(const InputEvent& event);
    // Polls every pending event and handles the window's (used while no event pump is attached).
    void PollEvents();
    static void SetEventPumpAttached(bool attached) { pumpAttached_ = attached; }
    static bool EventPumpAttached() { return pumpAttached_; }

    // For backends that need the raw handles (the immediate-mode GUI's, for example): the platform's window
    // and GL context.
    void* nativeWindow() const { return window_; }
    void* glContext() const { return context_; }
    unsigned windowId() const { return windowId_; }

private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    unsigned windowId_ = 0;
    int width_ = 0, height_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    float dpi_ = 96.f;
    ScreenInsets logicalInsets_;
    bool gles_ = false;
    bool hidden_ = false;
    std::string rendererName_;
    static inline Window* main_ = nullptr;
    static inline bool pumpAttached_ = false;
};

} // namespace tw
