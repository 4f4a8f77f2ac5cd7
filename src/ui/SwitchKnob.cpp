/*
 * Moves the knob towards its toggle's end a little each frame, at a constant speed.
 */
#include "ui/SwitchKnob.h"

#include "platform/tasks/Time.h"

#include <algorithm>
#include <cmath>

void SwitchKnob::snap() {
    if (toggle && knob) knob->anchoredPosition.x = toggle->isOn() ? onX : offX;
}

void SwitchKnob::LateUpdate() {
    if (!toggle || !knob) return;
    const float target = toggle->isOn() ? onX : offX;
    float& x = knob->anchoredPosition.x;
    if (x == target) return;
    // From -42 to 42 in 0.12 s, a frame of 0.012 s moves it 8.4. A slideSeconds of zero gives a
    // huge step, which the clamp below cuts to the target.
    const float step = slideSeconds > 0 ? std::fabs(onX - offX) * tw::Time::unscaledDeltaTime() / slideSeconds : 1e9f;
    x = x < target ? std::min(target, x + step) : std::max(target, x - step);
}
