// The debug panel: the frame-rate overlay switch and the progress reset.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/UIBase.h"

class UIEgg : public UIBase<UIEgg> {
public:
    tw::Ref<tw::Button> btnClose;
    tw::Ref<tw::Button> btnFps;
    tw::Ref<tw::Button> btnReset;
    // Says whether the overlay is on.
    tw::Ref<tw::Text> txtFps;

    static void Fields(tw::FieldTable<UIEgg>& f) {
        f.field("btnClose", &UIEgg::btnClose)
            .field("btnFps", &UIEgg::btnFps)
            .field("btnReset", &UIEgg::btnReset)
            .field("txtFps", &UIEgg::txtFps);
    }

    void OnClose() { Hide(); }
    void OnFps();
    void OnReset();

protected:
    void SetUp() override;
    void Refresh() override;
};
