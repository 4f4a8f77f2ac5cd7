// Runs the frame loop: a plain loop on the desktop; in the browser, one frame per animation frame of the page
// (the page cannot block). `frame` returns false to end; `end` runs once after the last frame, inside the loop in
// the browser, where RunMainLoop itself never returns to its caller.
#pragma once

#include <functional>

namespace tw {

void RunMainLoop(std::function<bool()> frame, std::function<void()> end);

} // namespace tw
