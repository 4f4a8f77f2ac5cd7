// One star slot of the in-game display: the empty slot, and the star that lights in it with an animation.
#pragma once

#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

class UIStarOne : public tw::Component {
public:
    // Its position is where a flying star ends.
    tw::Ref<tw::Image> starImgBack;
    tw::Ref<tw::Image> starImg;
    // Its integer parameter "starScale" plays the lighting.
    tw::Ref<tw::Animator> ani;
    // A star is on its way here or has arrived, in this level.
    bool needshow = false;

    static void Fields(tw::FieldTable<UIStarOne>& f) {
        f.field("starImgBack", &UIStarOne::starImgBack)
            .field("starImg", &UIStarOne::starImg)
            .field("ani", &UIStarOne::ani);
    }

    // Empties the slot.
    void InitOne();
    // Lights the slot, unless it was emptied since its star set off.
    void ShowEffect();
};
