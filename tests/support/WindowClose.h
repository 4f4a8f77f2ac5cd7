// Closing another process's window the way a user does: the window manager's delete request (the title
// bar's close button), sent through the X server the test runs under.
#pragma once

#include <sys/types.h>

namespace tw::test {

// Sends WM_DELETE_WINDOW to every top-level window that process `pid` owns (by _NET_WM_PID). Returns the
// number of windows asked to close; 0 without a display or before the window exists.
int CloseWindowsOf(pid_t pid);

} // namespace tw::test
