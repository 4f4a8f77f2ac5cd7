// The component on the UI root: the settings and map buttons that belong to the root rather than to a
// screen, and the camera the whole UI is drawn through.
#pragma once

#include "platform/render/Camera.h"
#include "platform/ui/Selectable.h"
#include "ui/UIBase.h"

class UIMain : public UIBase<UIMain> {
public:
    tw::Ref<tw::Button> btnSetting;
    tw::Ref<tw::Button> btnMap;
    // Read by the in-game display for its coordinate conversions.
    tw::Ref<tw::Camera> uiCamera;

    static void Fields(tw::FieldTable<UIMain>& f) {
        f.field("btnSetting", &UIMain::btnSetting).field("btnMap", &UIMain::btnMap);
    }

    void InitUIMain();
    void OnSetting();
    void OnMap();
};
