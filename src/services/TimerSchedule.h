// Runs a callback once after a delay of game time, as a routine of a host component, so the wait
// follows the game clock and dies with its host.
#pragma once

#include "platform/core/Component.h"

#include <functional>

class TimerSchedule {
public:
    using Task = std::function<void()>;

    // The host of the latest Schedule; null after Cancel.
    static inline tw::Ref<tw::Component> behaviour;

    // Throws std::invalid_argument without a host.
    static void Schedule(tw::Component* host, float delay, Task task);
    // Stops every routine of the current host (its other routines too) and forgets it.
    static void Cancel();
};
