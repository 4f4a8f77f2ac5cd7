#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <utility>

namespace {
void (*pendingStart)() = nullptr;
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tiltwise_first_gesture() {
    if (auto start = std::exchange(pendingStart, nullptr)) start();
}

// clang-format off
EM_JS(void, tiltwise_watch_first_gesture, (), {
    const kinds = ['pointerdown', 'pointerup', 'touchend', 'keydown'];
    const once = () => {
        // A press that the browser does not count as the player's gesture (a pointer down on a touch screen)
        // would leave the audio context suspended: the next one that counts starts it.
        if (navigator.userActivation && !navigator.userActivation.isActive) return;
        kinds.forEach((t) => document.removeEventListener(t, once, true));
        Module['_tiltwise_first_gesture']();
        if (typeof AL === 'undefined' || !AL.contexts) return;
        for (const id in AL.contexts) {
            const ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (ctx && ctx.state !== 'running') ctx.resume();
        }
    };
    kinds.forEach((t) => document.addEventListener(t, once, true));
});
// clang-format on

namespace tw::web {

void OnFirstGesture(void (*start)()) {
    const bool watching = pendingStart != nullptr;
    pendingStart = start;
    if (!watching) tiltwise_watch_first_gesture();
}

} // namespace tw::web
