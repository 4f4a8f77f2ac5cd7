// The one place that takes events from SDL. Each frame, before anything else reads input, it ages last
// frame's touches and keys, hands every SDL event to input, the controllers and the listeners (the window
// and renderer subscribe for window events), applies the frame's input and updates the gyroscope.
// Quit requests end the loop; focus and background changes reach the engine's focus hooks.
// Without SDL's event subsystem (headless runs) no event is polled, but injected input and the tilt
// source still advance, so the headless loop behaves like the windowed one.
#pragma once

#include "platform/core/Engine.h"

#include <functional>
#include <utility>
#include <vector>

union SDL_Event;

namespace tw {

class EventPump final : public EngineModule {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    EventPump();
    ~EventPump() override;
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The pump of the running app, if one exists.
    static EventPump* Main() { return main_; }

    // Listeners see every event in the order SDL delivered them, after input has seen it. An exception
    // from a listener is logged and the next listener runs. Returns a handle for removeListener.
    int addListener(Listener listener);
    void removeListener(int handle);

    void pollEvents() override;
    // Handles one event as if SDL had delivered it this frame (tests, and events made up by code).
    void dispatch(const SDL_Event& event);

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
    static inline EventPump* main_ = nullptr;
};

} // namespace tw
