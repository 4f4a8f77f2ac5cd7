/*
 * Waits in a routine owned by the host, then runs the callback. Only the latest host is
 * remembered, so Cancel does not reach timers started on an earlier one.
 */
#include "services/TimerSchedule.h"

#include "platform/tasks/Waits.h"

#include <stdexcept>

static tw::Task<void> runLater(float delay, TimerSchedule::Task task) {
    co_await tw::WaitSeconds(delay);
    if (task) task();
}

void TimerSchedule::Schedule(tw::Component* host, float delay, Task task) {
    if (!host) throw std::invalid_argument("TimerSchedule.Schedule needs a host component");
    behaviour = host;
    host->StartRoutine(runLater(delay, std::move(task)));
}

void TimerSchedule::Cancel() {
    if (tw::Component* host = behaviour.get()) host->StopAllRoutines();
    behaviour.reset();
}
