// Tasks owned by a host (a component): stopped all at once when the host is disabled, destroyed or asks for it.
#pragma once

#include "platform/tasks/Task.h"

#include <string>
#include <vector>

namespace tw {

class RoutineList {
public:
    RoutineList() = default;
    RoutineList(const RoutineList&) = delete;
    RoutineList& operator=(const RoutineList&) = delete;
    ~RoutineList() { stopAll(); }

    // Takes over a started task. One that already finished is only checked for an error.
    void start(Task<void> task);
    // Destroys every running routine at its current wait; none of them resumes again.
    void stopAll();
    int count() const { return static_cast<int>(running_.size()); }

    // Named in the error line of a routine that fails.
    void setOwnerName(std::string name) { ownerName_ = std::move(name); }

private:
    friend void detail::finishRoutine(RoutineList*, co::coroutine_handle<>, std::exception_ptr);
    void finished(co::coroutine_handle<> handle, std::exception_ptr error);

    std::vector<co::coroutine_handle<>> running_;
    std::string ownerName_;
};

} // namespace tw
