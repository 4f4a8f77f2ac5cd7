// Process ids for tests: one that surely belongs to no running process.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tw::test {

// The id of a child that has already exited and been reaped: no process holds it (until the system reuses it,
// which takes a full turn of the id space).
inline pid_t DeadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace tw::test
