/*
 * Connects the root's settings and map buttons to their screens and binds the root canvas to the
 * UI camera from Prefabs. Prefabs must be filled before InitUIMain runs, as the camera is fetched
 * only there.
 */
#include "ui/UIMain.h"

#include "gameplay/Prefabs.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "ui/UIMap.h"
#include "ui/UISetting.h"

void UIMain::InitUIMain() {
    if (btnSetting) btnSetting->onClick.AddListener([this] { OnSetting(); });
    if (btnMap) btnMap->onClick.AddListener([this] { OnMap(); });
    tw::Ref<tw::Camera> camera = Prefabs::inst ? Prefabs::inst->uiCamera : tw::Ref<tw::Camera>();
    if (!camera) tw::Log::Error("UIMain: no UI camera in Prefabs; the UI draws as an overlay");
    if (auto* canvas = gameObject().GetComponent<tw::Canvas>()) {
        canvas->renderMode = tw::Canvas::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
    } else {
        tw::Log::Error("UIMain: the UI root has no canvas");
    }
    uiCamera = camera;
    // The camera may be stored inactive, so it is switched on once the canvas refers to it.
    if (camera && !camera->gameObject().activeSelf()) camera->gameObject().SetActive(true);
}

void UIMain::OnSetting() {
    if (UISetting::inst) UISetting::inst->Show();
}

void UIMain::OnMap() {
    if (UIMap::inst) UIMap::inst->Show();
}
