// The one place that takes events from the system. Each frame, before anything else reads input, it ages last
// frame's touches and keys, hands every event to input, the controllers and the listeners (the window
// subscribes for its events), applies the frame's input and updates the gyroscope.
// Quit requests end the loop; focus and background changes reach the engine's focus hooks.
// Without the system's event queue (headless runs) no event is polled, but injected input and the tilt
// source still advance, so the headless loop behaves like the windowed one.
#pragma once

#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"

#include <functional>
#include <utility>
#include <vector>

namespace tw {

class EventPump final : public EngineModule {
public:
    using Listener = std::function<void(const InputEvent&)>;

    EventPump();
    ~EventPump() override;
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The pump of the running app, if one exists.
    static EventPump* Main() { return main_; }

    // Listeners see every event in the order the system delivered them, after input has seen it. An exception
    // from a listener is logged and the next listener runs. Returns a handle for removeListener.
    int addListener(Listener listener);
    void removeListener(int handle);

    void pollEvents() override;
    // Handles one event as if the system had delivered it this frame (tests, and events made up by code).
    void dispatch(const InputEvent& event);

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
    static inline EventPump* main_ = nullptr;
};

} // namespace tw
