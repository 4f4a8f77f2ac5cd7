// A button's icon kept just before its centred label, whatever the label's length (texts come from the text
// table and differ by language).
#pragma once

#include "platform/core/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

class IconLabel : public tw::Component {
public:
    // Anchored at the centre of the button.
    tw::Ref<tw::RectTransform> icon;
    // Centred text; its rectangle leaves room for the icon on its left.
    tw::Ref<tw::Text> label;
    float gap = 24.f;

    static void Fields(tw::FieldTable<IconLabel>& f) {
        f.field("icon", &IconLabel::icon).field("label", &IconLabel::label).field("gap", &IconLabel::gap);
    }

    void LateUpdate() override;

private:
    std::string laidOut_;
    float laidOutWidth_ = -1.f;
};
