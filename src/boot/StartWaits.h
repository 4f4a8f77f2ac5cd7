// The waits the start-up sequence prescribes (the loading bar's cycles, the pause before the level controller),
// timed on the wall clock as they pass, so a start's cost can be told apart from what it was asked to wait.
#pragma once

#include "platform/tasks/Task.h"

namespace StartWaits {

// Waits `ms` of unscaled time and adds what it took on the wall clock to the total.
tw::Task<void> Wait(double ms);
// Seconds spent in those waits since the process started (or since Reset).
double TotalSeconds();
void Reset();

} // namespace StartWaits
