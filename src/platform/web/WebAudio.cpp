#include "platform/web/WebAudio.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tiltwise_resume_audio_on_tap, (), {
    const kinds = ['pointerdown', 'touchend', 'keydown'];
    const resume = () => {
        if (typeof AL === 'undefined' || !AL.contexts) return;
        let waiting = false;
        for (const id in AL.contexts) {
            const ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (ctx && ctx.state !== 'running') { waiting = true; ctx.resume(); }
        }
        if (!waiting) kinds.forEach((t) => document.removeEventListener(t, resume, true));
    };
    kinds.forEach((t) => document.addEventListener(t, resume, true));
});
// clang-format on

namespace tw::web {

void ResumeAudioOnFirstTap() { tiltwise_resume_audio_on_tap(); }

} // namespace tw::web
