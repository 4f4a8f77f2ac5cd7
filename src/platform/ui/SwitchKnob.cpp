/*
 * Moves a knob towards the x chosen by its toggle at a steady speed, stopping exactly on the
 * target.
 */
#include "platform/ui/SwitchKnob.h"

#include "platform/tasks/Time.h"

#include <algorithm>
#include <cmath>

namespace tw {

void SwitchKnob::LateUpdate() {
    if (!toggle || !knob) return;
    const float target = toggle->isOn() ? onX : offX;
    float& x = knob->anchoredPosition.x;
    if (snapNext_) {
        snapNext_ = false;
        x = target;
    }
    if (x == target) return;
    // By default 84 units take 0.12 seconds, so a 0.016 second frame moves 11.2. Without a
    // duration the step is large enough to arrive at once.
    const float step = slideSeconds > 0 ? std::fabs(onX - offX) * Time::unscaledDeltaTime() / slideSeconds : 1e9f;
    x = x < target ? std::min(target, x + step) : std::max(target, x - step);
}

} // namespace tw
