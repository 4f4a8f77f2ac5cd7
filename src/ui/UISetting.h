// The settings screen: the music, sound and vibration switches, the terms and privacy pages, and the hidden
// entrance to the debug panel.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/UIBase.h"

class UISetting : public UIBase<UISetting> {
public:
    // Shown only by the entrance code (EggManager).
    tw::Ref<tw::Button> btnEgg;
    tw::Ref<tw::Button> btnClose;
    tw::Ref<tw::Text> txtTitle;
    tw::Ref<tw::Toggle> togMusic;
    tw::Ref<tw::Toggle> togSound;
    tw::Ref<tw::Toggle> togVir;
    tw::Ref<tw::Button> btnTerms;
    tw::Ref<tw::Text> txtTerms;
    tw::Ref<tw::Button> btnPrivacy;
    tw::Ref<tw::Text> txtPrivacy;

    static void Fields(tw::FieldTable<UISetting>& f) {
        f.field("btnEgg", &UISetting::btnEgg)
            .field("btnClose", &UISetting::btnClose)
            .field("txtTitle", &UISetting::txtTitle)
            .field("togMusic", &UISetting::togMusic)
            .field("togSound", &UISetting::togSound)
            .field("togVir", &UISetting::togVir)
            .field("btnTerms", &UISetting::btnTerms)
            .field("txtTerms", &UISetting::txtTerms)
            .field("btnPrivacy", &UISetting::btnPrivacy)
            .field("txtPrivacy", &UISetting::txtPrivacy);
    }

    void Show() override;
    void Hide() override;
    void OnClose() { Hide(); }
    void MusicChanged(bool v);
    void SoundChanged(bool v);
    void VirbrateChanged(bool v);
    void OnTerms();
    void OnPrivacy();
    void OnEgg();

protected:
    void SetUp() override;
    // The switches show what the player record holds.
    void Refresh() override;
};
