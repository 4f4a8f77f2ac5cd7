#include "platform/core/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <utility>

namespace tw {

#ifdef __EMSCRIPTEN__
namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<void()> end;
};
Loop loop;
} // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> end) {
    loop = {std::move(frame), std::move(end)};
    // The caller's stack stays in place (an infinite loop is simulated), so what the frame refers to lives on.
    emscripten_set_main_loop(
        [] {
            if (loop.frame()) return;
            emscripten_cancel_main_loop();
            loop.end();
        },
        0, 1);
}
#else
void RunMainLoop(std::function<bool()> frame, std::function<void()> end) {
    while (frame()) {}
    end();
}
#endif

} // namespace tw
