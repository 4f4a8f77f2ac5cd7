/*
 * Decides once, in the constructor, whether the program has a window or runs headless, and derives
 * the rest from that: renderer, clock, audio output, input devices and UI renderer. After
 * construction a non-null window_ therefore means that the GL renderer started as well. attach
 * then hands the engine raw pointers in a fixed order, so this object must outlive the engine's
 * use of them. The destructor first unhooks what refers to the window, after which the members go
 * in reverse order of declaration.
 */
#include "platform/setup/StandardModules.h"

#include "platform/core/Engine.h"
#include "platform/input/EventPump.h"
#include "platform/input/InputDevices.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/native/JavaBridge.h"
#include "platform/native/NativeMessages.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderProfile.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/GUI.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UIRendererGL.h"

#include <stdexcept>
#include <string>

namespace tw {

StandardModules::StandardModules(const ModuleOptions& options) : options_(options) {
    if (options.window && has(Modules::Renderer)) openWindow(options.windowSettings);
    // Reached both when no window was asked for and when opening one failed.
    if (has(Modules::Renderer) && !renderer_) {
        // Headless, the screen keeps the asked shape: layout and camera behave as they would in that window.
        renderer_ = std::make_unique<NullRenderer>(options.windowSettings.width, options.windowSettings.height);
        Screen::SetSafeInsets(options.windowSettings.safeInsets);
    }

    if (options.clock) {
        clock_ = options.clock;
        manual_ = dynamic_cast<ManualClock*>(clock_);
    } else if (window_) {
        ownClock_ = std::make_unique<RealClock>();
        clock_ = ownClock_.get();
    } else {
        auto manual = std::make_unique<ManualClock>();
        // The raw pointer is taken before the move below empties `manual`.
        manual_ = manual.get();
        ownClock_ = std::move(manual);
        clock_ = manual_;
    }

    if (has(Modules::Events)) {
        events_ = std::make_unique<EventPump>();
        if (window_) {
            // From now on the pump owns the event queue and hands the window its events.
            Window::SetEventPumpAttached(true);
            // The listener captures nothing and looks the window up for each event, so it does
            // nothing once the window has closed.
            events_->addListener([](const InputEvent& e) { Window::DispatchEvent(e); });
        }
    }
    if (window_ && options.inputDevices) devicesOpen_ = InputDevices::Open();
    if (has(Modules::Audio))
        audio_ = std::make_unique<AudioSystem>(!window_ && options.audio == AudioOutput::Device ? AudioOutput::None
                                                                                                : options.audio);
#ifndef __ANDROID__
    if (options.sdk) JavaBridge::SetBackend(std::make_unique<SimulatedSdk>(*options.sdk));
#endif
    if (has(Modules::Physics)) physics_ = std::make_unique<PhysicsWorld>();
    // The UI draws over the 3D pass of a window; the null renderer has nothing to draw it on.
    if (window_) uiRenderer_ = std::make_unique<UIRendererGL>();
}

StandardModules::~StandardModules() {
    // The renderer was given a plain pointer to the overlay, so it is removed while both still
    // exist; members are destroyed only after this body.
    if (uiOverlay_) renderer_->removeOverlay(uiRenderer_.get());
    if (window_ && has(Modules::Gui)) ImGuiLayer::Main().DetachWindow();
    if (uiRenderer_) uiRenderer_->Shutdown();
    if (devicesOpen_) InputDevices::Close();
    if (window_ && events_) Window::SetEventPumpAttached(false);
}

void StandardModules::openWindow(const WindowSettings& settings) {
    std::string error;
    window_ = Window::Open(settings, &error);
    if (!window_) {
        Log::Error("No window (" + error + "); running headless");
        return;
    }
    try {
        renderer_ = std::make_unique<GlRenderer>(*window_, RenderSettingsFor(*window_));
    } catch (const std::exception& e) {
        Log::Error(std::string("The renderer cannot start: ") + e.what() + "; running headless");
        // Dropping the window too sends the constructor down its headless path, since the later
        // steps test window_.
        window_.reset();
    }
}

void StandardModules::attach(Engine& engine) {
    if (events_) engine.addModule(events_.get());
    if (has(Modules::Web)) engine.addModule(&WebClient::Main());
    if (audio_) engine.addModule(audio_.get());
    if (has(Modules::NativeMessages)) engine.addModule(&NativeMessages::Module());
    if (physics_) engine.addModule(physics_.get());
    if (has(Modules::UIInput)) engine.addModule(&UIInput::Main());
    if (renderer_) engine.addModule(renderer_.get());
    // uiRenderer_ exists only with a window, so window_ and renderer_ are set here. uiOverlay_
    // keeps a second attach from adding the overlay twice; if Init fails, the loop runs without
    // it.
    if (uiRenderer_ && !uiOverlay_ && uiRenderer_->Init(window_->isGles())) {
        renderer_->addOverlay(uiRenderer_.get(), 0);
        uiOverlay_ = true;
    }
    if (!has(Modules::Gui)) return;
    // The layer is reached through a static Main() and may already hold a window, so it is
    // attached only when it has none.
    if (window_ && !ImGuiLayer::Main().attached())
        ImGuiLayer::Main().AttachWindow(window_->nativeWindow(), window_->glContext(),
                                        window_->isGles() ? "#version 300 es" : "#version 330 core");
    engine.addModule(&ImGuiLayer::Main());
}

} // namespace tw
