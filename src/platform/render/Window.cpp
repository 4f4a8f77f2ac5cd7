/*
 * Creates the SDL window with its GL context, records its sizes and device details, and turns
 * input events into focus, quit and resize actions. Open goes from video start-up through window,
 * context and version check, taking back the earlier steps when one fails; only a complete window
 * is published in main_, through which DispatchEvent reaches it. The destructor undoes the same
 * steps in reverse. Logical and drawable sizes are refreshed together, and their ratio converts
 * safe insets into pixels.
 */
#include "platform/render/Window.h"

#include "platform/core/Engine.h"
#include "platform/input/SdlEvents_local.h"
#include "platform/log/Log.h"
#include "platform/render/RenderProfile.h"

#include "platform/render/GlApi.h"
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include "platform/web/WebGlRenderer.h"
#include "platform/web/WebSafeArea.h"
#endif

#include <algorithm>
#include <cmath>
#include <string>

namespace tw {

namespace {
SDL_Window* sdl(void* window) { return static_cast<SDL_Window*>(window); }

// SDL uses these when it creates the window and the context, so they must be set before both; the
// reset clears values an earlier attempt left behind.
void setAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}
} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
    auto fail = [error](const std::string& text) {
        if (error) *error = text;
        return nullptr;
    };
    // One window at a time, as main_ is a single pointer. The check comes before SDL is touched,
    // so there is nothing to undo.
    if (main_) return fail("a window is already open");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());

    // Fit the phone shape into the display's usable area (the offscreen driver's display is imaginary).
    int w = std::max(64, settings.width), h = std::max(64, settings.height);
    SDL_Rect usable;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::string(driver) == "offscreen";
    if (settings.fitDisplay && !offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        // One factor for both sides keeps the shape, and the 1 keeps it from growing. A 540x960
        // request on a usable area of 1280x720 gives 0.92 * 720 / 960 = 0.69, so 372x662.
        float fit = std::min({1.f, 0.92f * usable.w / w, 0.92f * usable.h / h});
        w = static_cast<int>(w * fit);
        h = static_cast<int>(h * fit);
    }

    setAttributes(settings.gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* sdlWindow =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdlWindow) {
        // Copied before the shutdown below, which may change SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("could not open a window: " + why);
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    // Covers failures from here until the Window object takes ownership. The context goes before
    // the window it was made for, the video subsystem last.
    auto undo = [&](const std::string& why) {
        if (context) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    };
    if (!context)
        return undo(std::string("no ") + (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                    " context: " + SDL_GetError());
    // The version is major times ten plus minor, as the message below splits it: 33 is 3.3. ES
    // needs at least 30, desktop 33.
    int version = gl::ContextVersion();
    if (version < 30 || (!settings.gles && version < 33))
        return undo("the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10));
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);

    // From here the object owns both handles, and its destructor does the clean-up in place of
    // undo.
    std::unique_ptr<Window> window(new Window());
    window->window_ = sdlWindow;
    window->context_ = context;
    window->windowId_ = SDL_GetWindowID(sdlWindow);
    window->gles_ = settings.gles;
    window->hidden_ = settings.hidden;
    window->logicalInsets_ = settings.safeInsets;
    if (const GLubyte* name = glGetString(GL_RENDERER)) window->rendererName_ = reinterpret_cast<const char*>(name);
#ifdef __EMSCRIPTEN__
    // What the render quality goes by: a CPU rasteriser behind the browser pays for every sample as natively.
    if (std::string real = web::UnmaskedRenderer(); !real.empty()) window->rendererName_ = real;
#endif
    // When the display gives no usable value, dpi_ keeps its default of 96.
    float ddpi = 0.f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sdlWindow), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f)
        window->dpi_ = ddpi;
    window->refreshSize();
    main_ = window.get();
    const GLubyte* glVersion = glGetString(GL_VERSION);
    Log::Info("Window " + std::to_string(window->width_) + "x" + std::to_string(window->height_) + " (" +
              std::to_string(window->drawableWidth_) + "x" + std::to_string(window->drawableHeight_) + " pixels), GL " +
              (glVersion ? reinterpret_cast<const char*>(glVersion) : "?") + ", " + window->rendererName_);
    return window;
}

Window::~Window() {
    if (main_ == this) main_ = nullptr;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(sdl(window_));
    // Pairs with the SDL_InitSubSystem in Open; SDL counts these calls, so other users of video
    // keep it running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::softwareRenderer() const { return ClassifyRenderDevice(rendererName_, gles_) == RenderDevice::Software; }

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    return SDL_GetWindowDisplayMode(sdl(window_), &mode) == 0 ? mode.refresh_rate : 0;
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_)); }

void Window::swap() { SDL_GL_SwapWindow(sdl(window_)); }

ScreenInsets Window::safeInsets() const {
    ScreenInsets logical = logicalInsets_;
#ifdef __EMSCRIPTEN__
    // A page on a phone learns its covered edges from the browser; the settings' add to them for tests.
    const ScreenInsets page = web::ReadPageSafeInsets();
    // The larger value wins on each edge: 47 from the page and 20 from the settings give 47.
    logical = {std::max(logical.left, page.left), std::max(logical.top, page.top), std::max(logical.right, page.right),
               std::max(logical.bottom, page.bottom)};
#endif
    // Pixels per logical unit: 1080 drawable pixels over a width of 540 give 2, so an inset of 44
    // becomes 88. A zero size falls back to 1 to avoid dividing by it.
    const float sx = width_ > 0 ? static_cast<float>(drawableWidth_) / width_ : 1.f;
    const float sy = height_ > 0 ? static_cast<float>(drawableHeight_) / height_ : 1.f;
    auto scaled = [](int v, float s) { return static_cast<int>(std::lround(v * s)); };
    return {scaled(logical.left, sx), scaled(logical.top, sy), scaled(logical.right, sx), scaled(logical.bottom, sy)};
}

void Window::refreshSize() {
    SDL_GetWindowSize(sdl(window_), &width_, &height_);
    SDL_GL_GetDrawableSize(sdl(window_), &drawableWidth_, &drawableHeight_);
    // Without a usable drawable size, one pixel per logical unit is assumed.
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
        drawableWidth_ = width_;
        drawableHeight_ = height_;
    }
}

bool Window::HandleEvent(const InputEvent& e) {
    // There may be no engine while the window is open, hence the null tests below; the event still
    // counts as used.
    Engine* engine = Engine::Current();
    switch (e.type) {
    case InputEventType::Quit:
        if (engine) engine->requestQuit();
        return true;
    case InputEventType::Terminating:
        if (engine) engine->setFocus(false);
        if (engine) engine->requestQuit();
        return true;
    case InputEventType::WillEnterBackground:
        if (engine) engine->setFocus(false);
        return true;
    case InputEventType::DidEnterForeground:
        if (engine) engine->setFocus(true);
        return true;
    case InputEventType::WindowClose:
    case InputEventType::WindowResized:
    case InputEventType::WindowFocusGained:
    case InputEventType::WindowFocusLost:
        // These carry a window id: an event meant for another window is reported as unused and
        // changes nothing here.
        if (e.windowId != windowId_) return false;
        if (e.type == InputEventType::WindowClose && engine) engine->requestQuit();
        if (e.type == InputEventType::WindowResized) refreshSize();
        if (e.type == InputEventType::WindowFocusGained && engine) engine->setFocus(true);
        if (e.type == InputEventType::WindowFocusLost && engine) engine->setFocus(false);
        return true;
    default: return false;
    }
}

bool Window::DispatchEvent(const InputEvent& event) { return main_ && main_->HandleEvent(event); }

void Window::PollEvents() {
    // The result is ignored: events the window does not use are dropped here.
    PollSdlEvents([this](const InputEvent& e) { HandleEvent(e); });
}

} // namespace tw
