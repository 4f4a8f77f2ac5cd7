/*
 * Keeps track of coroutine frames that no Task object owns any more, so that they can be ended
 * without being resumed. Detached frames share one list, while a RoutineList owns the frames
 * handed to its start. A routine that runs to its end comes back through finishRoutine to
 * finished, which logs its error and frees the frame.
 */
#include "platform/tasks/Routines.h"

#include "platform/log/Log.h"

#include <algorithm>

namespace tw {

namespace detail {

static std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void logUnhandledTaskError(std::exception_ptr error) { Log::Error("Unhandled error in task: " + describe(error)); }

static std::vector<co::coroutine_handle<>>& detachedTasks() {
    static std::vector<co::coroutine_handle<>> tasks;
    return tasks;
}

void trackDetached(co::coroutine_handle<> handle) { detachedTasks().push_back(handle); }

void untrackDetached(co::coroutine_handle<> handle) {
    auto& tasks = detachedTasks();
    auto it = std::find(tasks.begin(), tasks.end(), handle);
    if (it != tasks.end()) tasks.erase(it);
}

void finishRoutine(RoutineList* routines, co::coroutine_handle<> handle, std::exception_ptr error) {
    routines->finished(handle, error);
}

} // namespace detail

void DestroyDetachedTasks() {
    auto& tasks = detail::detachedTasks();
    // Destroying a frame can drop a running Task held inside it, which adds a new entry to this
    // list, so the list is read afresh until it is empty.
    while (!tasks.empty()) {
        auto h = tasks.back();
        tasks.pop_back();
        h.destroy();
    }
}

void RoutineList::start(Task<void> task) {
    if (!task.valid()) return;
    if (task.done()) {
        if (task.failed()) {
            try {
                task.result();
            } catch (const std::exception& e) {
                Log::Error(ownerName_ + ": " + e.what());
            }
        }
        return;
    }
    auto handle = task.release();
    // The final suspend follows this pointer to reach finished on this list.
    handle.promise().routines = this;
    running_.push_back(handle);
}

void RoutineList::finished(co::coroutine_handle<> handle, std::exception_ptr error) {
    if (error) Log::Error(ownerName_ + ": " + detail::describe(error));
    auto it = std::find(running_.begin(), running_.end(), handle);
    if (it != running_.end()) running_.erase(it);
    // The coroutine is suspended at its final point here, so its frame may be destroyed.
    handle.destroy();
}

void RoutineList::stopAll() {
    // A routine's frame may own tasks that stop with it; none of them touches this list.
    auto running = std::move(running_);
    running_.clear();
    for (auto h : running) h.destroy();
}

} // namespace tw
