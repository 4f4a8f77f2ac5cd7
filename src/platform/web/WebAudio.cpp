#include "platform/web/WebAudio.h"

#include <emscripten.h>

namespace tw::web {

void ResumeAudioOnFirstTap() {
    // clang-format off
    EM_ASM({
        const resume = () => {
            if (typeof AL === "undefined" || !AL.contexts) return;
            let waiting = false;
            for (const id in AL.contexts) {
                const ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
                if (ctx && ctx.state !== "running") { waiting = true; ctx.resume(); }
            }
            if (!waiting) ["pointerdown", "touchend", "keydown"].forEach((t) => document.removeEventListener(t, resume, true));
        };
        ["pointerdown", "touchend", "keydown"].forEach((t) => document.addEventListener(t, resume, true));
    });
    // clang-format on
}

} // namespace tw::web
