// The home screen: the level caption and the start button; it also tells the player when the level's maze
// could not be loaded, with a button to try again, and when every level has been won.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/UIBase.h"

class UIHome : public UIBase<UIHome> {
public:
    tw::Ref<tw::Button> btnSetting;
    tw::Ref<tw::Button> btnStart;
    tw::Ref<tw::Text> txtStart;
    tw::Ref<tw::Text> txtLevel;
    // Shown once every level has been won.
    tw::Ref<tw::Text> txtDone;
    // Shown while the level controller reports a load error.
    tw::Ref<tw::GameObject> errorBox;
    tw::Ref<tw::Text> txtError;
    tw::Ref<tw::Button> btnRetry;

    static void Fields(tw::FieldTable<UIHome>& f) {
        f.field("btnSetting", &UIHome::btnSetting)
            .field("btnStart", &UIHome::btnStart)
            .field("txtStart", &UIHome::txtStart)
            .field("txtLevel", &UIHome::txtLevel)
            .field("txtDone", &UIHome::txtDone)
            .field("errorBox", &UIHome::errorBox)
            .field("txtError", &UIHome::txtError)
            .field("btnRetry", &UIHome::btnRetry);
    }

    void OnStart();
    void OnSetting();
    void OnRetry();
    // The load error can arrive at any time after Show.
    void Update() override;

protected:
    void SetUp() override;
    void Refresh() override;

private:
    void showLoadState();
};
