/*
 * Measures real time as seconds since the RealClock was constructed, using the steady clock, which
 * changes to the system's date and time do not affect.
 */
#include "platform/tasks/Clock.h"

#include <chrono>

namespace tw {

static long long steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RealClock::RealClock() : origin_(steadyNanos()) {}

double RealClock::now() const { return static_cast<double>(steadyNanos() - origin_) * 1e-9; }

} // namespace tw
