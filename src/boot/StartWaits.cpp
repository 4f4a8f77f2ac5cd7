/*
 * Keeps one running total of the seconds the waits really took, measured around each, so a late
 * wake-up counts too.
 */
#include "boot/StartWaits.h"

#include "platform/tasks/Waits.h"

#include <chrono>

namespace StartWaits {

namespace {
double total = 0;
}

tw::Task<void> Wait(double ms) {
    const auto start = std::chrono::steady_clock::now();
    co_await tw::WaitMilliseconds(ms);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TotalSeconds() { return total; }
void Reset() { total = 0; }

} // namespace StartWaits
