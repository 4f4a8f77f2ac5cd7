// The look of an on/off switch: slides its knob to the end its toggle's value names.
#pragma once

#include "platform/core/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

class SwitchKnob : public tw::Component {
public:
    tw::Ref<tw::Toggle> toggle;
    tw::Ref<tw::RectTransform> knob;
    // Anchored x of the knob when off and when on.
    float offX = -42.f;
    float onX = 42.f;
    // Unscaled seconds for the whole way.
    float slideSeconds = 0.12f;

    static void Fields(tw::FieldTable<SwitchKnob>& f) {
        f.field("toggle", &SwitchKnob::toggle)
            .field("knob", &SwitchKnob::knob)
            .field("offX", &SwitchKnob::offX)
            .field("onX", &SwitchKnob::onX)
            .field("slideSeconds", &SwitchKnob::slideSeconds);
    }

    // Set without notifying happens when a screen shows: the knob jumps there instead of sliding.
    void OnEnable() override { snap(); }
    void LateUpdate() override;

private:
    void snap();
};
