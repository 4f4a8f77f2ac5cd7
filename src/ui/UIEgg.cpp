/*
 * Connects the panel's buttons to the frame-rate overlay and the saved user data. SetUp adds the
 * listeners once, and Refresh rewrites the label on each Show and after each switch.
 */
#include "ui/UIEgg.h"

#include "gameplay/GameManager.h"
#include "progress/UserManager.h"
#include "resources/Language.h"
#include "services/FpsOverlay.h"

namespace {

bool fpsShown() {
    // The overlay's current state comes before the saved flag, which is read only when there is no
    // overlay.
    if (FpsOverlay::inst) return FpsOverlay::inst->fpsShown();
    return UserManager::inst && UserManager::inst->userData().showfps;
}

} // namespace

void UIEgg::SetUp() {
    if (btnClose) btnClose->onClick.AddListener([this] { OnClose(); });
    if (btnFps) btnFps->onClick.AddListener([this] { OnFps(); });
    if (btnReset) btnReset->onClick.AddListener([this] { OnReset(); });
}

void UIEgg::Refresh() {
    if (txtFps) txtFps->text = Language::GetLang(fpsShown() ? 1052 : 1053);
}

void UIEgg::OnFps() {
    // Worked out once before either call, so the overlay and the saved flag get the same value.
    const bool now = !fpsShown();
    if (FpsOverlay::inst) FpsOverlay::inst->ShowFps(now);
    if (UserManager::inst) UserManager::inst->SetFps(now);
    Refresh();
}

void UIEgg::OnReset() {
    if (UserManager::inst) UserManager::inst->LvReset();
    if (GameManager::inst) GameManager::inst->BackMain(false, 0);
}
