// A fixed label of the UI template whose words come from the text table, so that every text the player
// reads is an entry of the table. Without an entry the template's own text stays.
#pragma once

#include "platform/core/Template.h"

class LangText : public tw::Component {
public:
    int textId = 0;

    static void Fields(tw::FieldTable<LangText>& f) { f.field("textId", &LangText::textId); }

    void Awake() override;
};
