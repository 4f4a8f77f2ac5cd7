/*
 * Passes each event through dispatch to input, the controllers, the engine and the listeners, in
 * that order. pollEvents wraps this in the frame's steps: it opens the input frame, dispatches the
 * polled events, applies what is queued and last updates the gyroscope with the frame's times.
 */
#include "platform/input/EventPump.h"

#include "platform/core/World.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevices.h"
#include "platform/input/SdlEvents_local.h"
#include "platform/tasks/Time.h"

#include <algorithm>

namespace tw {

EventPump::EventPump() { main_ = this; }

EventPump::~EventPump() {
    // A newer pump may have taken over main_; only the current one clears it.
    if (main_ == this) main_ = nullptr;
}

int EventPump::addListener(Listener listener) {
    int handle = nextHandle_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void EventPump::removeListener(int handle) {
    // An unknown handle removes nothing; handles count up, so a removed one is not handed out
    // again.
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [handle](const auto& l) { return l.first == handle; }),
        listeners_.end());
}

void EventPump::pollEvents() {
    Input::BeginFrame();
    PollSdlEvents([this](const InputEvent& e) { dispatch(e); });
    Input::ApplyQueued();
    TiltFrame frame;
    frame.time = Time::time();
    frame.deltaTime = Time::deltaTime();
    frame.fixedDeltaTime = Time::fixedDeltaTime();
    Input::gyro().update(frame);
}

void EventPump::dispatch(const InputEvent& e) {
    Input::HandleEvent(e);
    InputDevices::HandleEvent(e);
    // May be null; input, controllers and listeners still get the event then.
    Engine* engine = Engine::Current();
    switch (e.type) {
    case InputEventType::Quit:
        if (engine) engine->requestQuit();
        break;
    case InputEventType::Terminating:
        // The system may end the process before another frame: the focus hooks save now.
        if (engine) engine->setFocus(false);
        if (engine) engine->requestQuit();
        break;
    case InputEventType::WindowFocusGained:
        if (engine) engine->setFocus(true);
        break;
    case InputEventType::WindowFocusLost:
    case InputEventType::WillEnterBackground:
    case InputEventType::DidEnterBackground:
        if (engine) engine->setFocus(false);
        break;
    case InputEventType::DidEnterForeground:
        if (engine) engine->setFocus(true);
        break;
    default: break;
    }
    // A listener may add or remove listeners while it runs; go over a copy.
    auto listeners = listeners_;
    // Because of the copy, a listener removed by another still gets this event, and one added now
    // gets only the next.
    for (auto& entry : listeners) {
        auto& listener = entry.second; // a plain reference: clang 14 cannot capture a structured binding
        World::Guard("event listener", [&] { listener(e); });
    }
}

} // namespace tw
