/*
 * Runs the display seen during play: the caption, the timed tip, the star slots and the flight of
 * a collected star into its slot. A refresh arranges the layout for the screen's orientation, then
 * resets the texts and slots. ControlBoxes does the same arranging before it measures, so its
 * boxes fit the current orientation even if no refresh has run since the screen turned. GetStar
 * marks the slot, copies the hidden star template and sends the copy off between two points local
 * to rectTrans.
 */
#include "ui/UIGame.h"

#include "gameplay/GameManager.h"
#include "platform/core/Template.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/tasks/Waits.h"
#include "platform/ui/Canvas.h"
#include "resources/Language.h"
#include "ui/UIFields.h"
#include "ui/UISetting.h"

namespace {

// Not cancelled by Hide or by a later Show: each Show's tip ends at its own time.
tw::Task<void> hideTipLater(tw::Ref<tw::RectTransform> tip, double ms) {
    co_await tw::WaitMilliseconds(ms);
    // Tested after the wait, since the tip may have gone in the meantime.
    if (tip) tip->gameObject().SetActive(false);
}

} // namespace

void UIGame::Fields(tw::FieldTable<UIGame>& f) {
    f.field("rectTrans", &UIGame::rectTrans)
        .field("txtLevel", &UIGame::txtLevel)
        .field("btnSetting", &UIGame::btnSetting)
        .field("tipRect", &UIGame::tipRect)
        .field("txtTip", &UIGame::txtTip)
        .field("starFlying", &UIGame::starFlying);
    RefListField(f, "starsList", &UIGame::starsList);
    RefListField(f, "controls", &UIGame::controls);
}

void UIGame::SetUp() {
    if (txtTip) txtTip->text = Language::GetLang(1044);
    if (btnSetting) btnSetting->onClick.AddListener([this] { OnSetting(); });
    // Only the template is switched off here; GetStar has to switch each copy on.
    if (starFlying) starFlying->gameObject().SetActive(false);
}

void UIGame::Refresh() {
    ArrangeForScreen();
    GameManager* game = GameManager::inst;
    // The loaded level's id wins; with no level loaded the last level's id is shown, and 0 without
    // a GameManager.
    int id = game ? (game->xml ? game->xml->id : game->lastlv) : 0;
    if (txtLevel) txtLevel->text = Language::GetLang(1040) + " " + std::to_string(id);
    resetStar();
    // Without a gyroscope the player is told once how the stand-in tilts; the phone tip would mislead then.
    const bool standIn = game && game->tiltStandIn();
    if (txtTip) txtTip->text = Language::GetLang(standIn ? 1054 : 1044);
    if (tipRect && !(standIn && toldStandIn_)) {
        tipRect->gameObject().SetActive(true);
        (void)hideTipLater(tipRect, kTipMilliseconds);
    }
    toldStandIn_ = toldStandIn_ || standIn;
}

void UIGame::Hide() {
    gameObject().SetActive(false);
    // The tip has its own active state. Left on, it would reappear with the next Show even when no
    // tip is due.
    if (tipRect) tipRect->gameObject().SetActive(false);
}

void UIGame::resetStar() {
    for (int i = 0; i < kSlots; ++i)
        if (static_cast<size_t>(i) < starsList.size() && starsList[i]) starsList[i]->InitOne();
}

void UIGame::OnSetting() {
    if (UISetting::inst) UISetting::inst->Show();
}

void UIGame::ArrangeForScreen() {
    // A square screen counts as portrait. The stored value starts at -1, which matches neither 0
    // nor 1, so the first call goes through and later ones do work only when the orientation
    // changes.
    const int landscape = tw::UIScreen::width() > tw::UIScreen::height() ? 1 : 0;
    if (landscape == arrangedLandscape_) return;
    arrangedLandscape_ = landscape;
    // The parent objects of the level text and of the first star slot are what gets moved, so
    // everything under them moves along.
    tw::RectTransform* caption =
        txtLevel ? txtLevel->gameObject().parent()->GetComponent<tw::RectTransform>() : nullptr;
    tw::RectTransform* slots = nullptr;
    if (!starsList.empty() && starsList[0])
        slots = starsList[0]->gameObject().parent()->GetComponent<tw::RectTransform>();
    // Must be recorded before anything below changes the rectangles; a later recording could take
    // landscape values for the template's.
    if (portrait_.empty())
        for (tw::RectTransform* r : {caption, slots, tipRect.get()})
            if (r) portrait_.push_back({r, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta});
    for (const Placement& p : portrait_) {
        if (!p.rect) continue;
        tw::RectTransform& r = *p.rect;
        // Portrait values are restored first in both orientations, and landscape then overrides
        // some of them, so repeated turns do not add up.
        r.anchorMin = p.anchorMin;
        r.anchorMax = p.anchorMax;
        r.pivot = p.pivot;
        r.anchoredPosition = p.anchoredPosition;
        r.sizeDelta = p.sizeDelta;
        if (!landscape) continue;
        const bool top = &r != tipRect.get();
        // Anchors and pivot share one corner, (0, 1) top-left or (0, 0) bottom-left, which makes
        // anchoredPosition the plain offset from that corner.
        r.anchorMin = r.anchorMax = r.pivot = glm::vec2(0.f, top ? 1.f : 0.f);
        // Below the map button (48 from the edge, 160 tall), the caption then the slots, a gap apart.
        if (&r == caption) r.anchoredPosition = {kSideInset, -(kSideInset + 160.f + 32.f)};
        // The caption sits at y = -(48 + 160 + 32) = -240; if it is 80 tall, the slots go to -(240
        // + 80 + 24) = -344. The caption comes earlier in the list, so its height is already
        // restored here.
        if (&r == slots) r.anchoredPosition = {kSideInset, -(kSideInset + 160.f + 32.f + caption->sizeDelta.y + 24.f)};
        if (!top) {
            r.anchoredPosition = {kSideInset, kSideInset};
            r.sizeDelta = {kLandscapeTipWidth, kLandscapeTipHeight};
        }
    }
}

std::vector<ScreenBox> UIGame::ControlBoxes() {
    ArrangeForScreen();
    std::vector<ScreenBox> boxes;
    for (const auto& control : controls) {
        // Missing controls are skipped, so a box's index need not match its index in controls.
        if (!control) continue;
        glm::vec2 corners[4];
        control->GetScreenCorners(corners);
        // Starting from one corner and widening over all four works for any corner order, and a
        // rotated control gets the upright box that encloses it.
        ScreenBox box{corners[0], corners[0]};
        for (const glm::vec2& c : corners) {
            box.min = glm::min(box.min, c);
            box.max = glm::max(box.max, c);
        }
        boxes.push_back(box);
    }
    return boxes;
}

glm::vec2 UIGame::ScreenToLocal(glm::vec2 screen) const {
    // The canvas draws in screen space through the UI camera, so that camera's screen is the canvas's.
    glm::vec2 local{0.f};
    if (rectTrans) rectTrans->ScreenPointToLocalPoint(screen, local);
    return local;
}

void UIGame::GetStar(int no, const glm::vec3& worldAt) {
    const int slots = std::min<int>(kSlots, static_cast<int>(starsList.size()));
    // Stars count from 1 and slots from 0. With only two slots in the list, star 3 ends here with
    // a warning. Both early returns come before the slot is marked or a copy is made, so a refused
    // star changes nothing.
    if (no < 1 || no > slots || !starsList[no - 1]) {
        tw::Log::Warning("UIGame: no star slot for star " + std::to_string(no));
        return;
    }
    if (!starFlying || !rectTrans) {
        tw::Log::Error("UIGame: the flying star or the display's rectangle is missing");
        return;
    }
    UIStarOne* slot = starsList[no - 1].get();
    slot->needshow = true;

    tw::GameObject* copy = tw::Instantiate(starFlying->gameObject(), &rectTrans->gameObject());
    copy->SetActive(true);
    auto* flying = copy->GetComponent<UIStarFlying>();
    // A copy is made from the template: the original's live speed goes with it.
    if (flying) flying->flySpd = starFlying->flySpd;

    glm::vec2 screenAt{0.f};
    GameManager* game = GameManager::inst;
    if (game && game->myCamera)
        screenAt = glm::vec2(game->myCamera->WorldToScreenPoint(worldAt));
    else
        tw::Log::Warning("UIGame: no game camera; the star starts from the corner");
    glm::vec2 screenTo{0.f};
    if (slot->starImgBack)
        if (auto* back = slot->starImgBack->rectTransform()) screenTo = back->ScreenPosition();
    // The start was projected by the game camera and the target is the slot's back picture. Both
    // are screen points, and the copy is a child of rectTrans, so they are converted to its local
    // space. A point that could not be found stays at screen (0, 0).
    if (flying) flying->BeginFlying(slot, ScreenToLocal(screenAt), ScreenToLocal(screenTo));
}
