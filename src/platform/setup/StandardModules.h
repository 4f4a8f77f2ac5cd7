// The engine's modules, made and plugged into the loop in one place, for every program that runs the loop:
// the app, the test fixtures, the fuzz targets, the crash test's writer and the benchmarks. What differs
// between them is said in a few options; the order is always the loop's:
//   events (everything after them reads this frame's input) -> web poll -> audio -> native messages ->
//   physics -> UI input -> renderer (the UI over the 3D pass) -> immediate-mode GUI (over the UI).
// With a window asked for but none to be had (no display, no suitable GL), the setup runs headless on the null
// renderer and logs why. A headless setup never opens the sound device: clips end on the engine's clock.
//
// Lifetime: make the modules, then the engine on `clock()`, then `attach` them to it. The modules outlive the
// engine, so the scene goes first, while the window's GL context still lives:
//   tw::StandardModules modules(options);
//   tw::Engine engine(modules.clock());
//   modules.attach(engine);
#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/render/Window.h"

#include <memory>
#include <optional>

namespace tw {

class Clock;
class Engine;
class EventPump;
class ManualClock;
class PhysicsWorld;
class Renderer;
class UIRendererGL;

// The modules of the loop, to name a set of them: Modules::Events | Modules::Web.
struct Modules {
    enum : unsigned {
        Events = 1u << 0,
        Web = 1u << 1,
        Audio = 1u << 2,
        NativeMessages = 1u << 3,
        Physics = 1u << 4,
        UIInput = 1u << 5,
        Renderer = 1u << 6,
        Gui = 1u << 7,
        All = (1u << 8) - 1,
    };
};

struct ModuleOptions {
    // The game runs them all; a test may leave some out to bring its own.
    unsigned modules = Modules::All;
    // A window with the GL renderer; otherwise (or when none opens) the null renderer.
    bool window = false;
    WindowSettings windowSettings;
    // The clock the engine will run on; null: a manual clock when headless, the real clock with a window.
    Clock* clock = nullptr;
    // What the audio module plays on; Device turns into None when headless.
    AudioOutput audio = AudioOutput::Device;
    // The desktop's stand-in for the phone's SDK, installed fresh so that nothing an earlier run queued
    // reaches this one; the bridge keeps its backend when empty. Ignored on Android, where JNI is the backend.
    std::optional<SimulatedSdk::Behaviour> sdk = SimulatedSdk::Behaviour{};
    // Phone sensors and game controllers, opened with a window only: a headless run must not steer by
    // whatever controller is plugged in.
    bool inputDevices = true;
};

class StandardModules {
public:
    explicit StandardModules(const ModuleOptions& options = {});
    ~StandardModules();
    StandardModules(const StandardModules&) = delete;
    StandardModules& operator=(const StandardModules&) = delete;

    // Plugs every module into `engine` in the loop's order.
    void attach(Engine& engine);

    Clock& clock() const { return *clock_; }
    // The clock when it is a manual one (headless runs, tests), else null.
    ManualClock* manualClock() const { return manual_; }
    // True when no window is open (asked for none, or none could open).
    bool headless() const { return window_ == nullptr; }
    Window* window() const { return window_.get(); }
    Renderer* renderer() const { return renderer_.get(); }
    EventPump* events() const { return events_.get(); }
    AudioSystem* audio() const { return audio_.get(); }
    PhysicsWorld* physics() const { return physics_.get(); }

private:
    bool has(unsigned module) const { return (options_.modules & module) != 0; }
    void openWindow(const WindowSettings& settings);

    ModuleOptions options_;
    // Declared first, destroyed last: the renderer frees its GL objects in the window's context.
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Clock> ownClock_;
    Clock* clock_ = nullptr;
    ManualClock* manual_ = nullptr;
    std::unique_ptr<EventPump> events_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UIRendererGL> uiRenderer_;
    bool uiOverlay_ = false;
    bool devicesOpen_ = false;
};

} // namespace tw
