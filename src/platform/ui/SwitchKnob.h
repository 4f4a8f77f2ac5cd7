// The look of an on/off switch: slides its knob to the end its toggle's value names. The game's setting
// switches and the developer scenes' switches share it.
#pragma once

#include "platform/core/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace tw {

class SwitchKnob : public Component {
public:
    Ref<Toggle> toggle;
    Ref<RectTransform> knob;
    // Anchored x of the knob when off and when on.
    float offX = -42.f;
    float onX = 42.f;
    // Unscaled seconds for the whole way.
    float slideSeconds = 0.12f;

    static void Fields(FieldTable<SwitchKnob>& f) {
        f.field("toggle", &SwitchKnob::toggle)
            .field("knob", &SwitchKnob::knob)
            .field("offX", &SwitchKnob::offX)
            .field("onX", &SwitchKnob::onX)
            .field("slideSeconds", &SwitchKnob::slideSeconds);
    }

    // A screen sets its switches as it shows: the first frame after that jumps instead of sliding.
    void OnEnable() override { snapNext_ = true; }
    void LateUpdate() override;

private:
    bool snapNext_ = true;
};

} // namespace tw
