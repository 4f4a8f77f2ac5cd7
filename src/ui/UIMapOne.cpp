/*
 * Draws one map cell from the player record and starts its level when pressed. Cells are reused,
 * so InitMapOne has to set every visible part for both outcomes, locked and open; anything set in
 * one branch only would carry over to the next level shown in that cell.
 */
#include "ui/UIMapOne.h"

#include "analytics/BWAnalytics.h"
#include "gameplay/GameManager.h"
#include "progress/UserManager.h"
#include "resources/AtlasManager.h"
#include "ui/UIFields.h"
#include "ui/UIMap.h"

namespace {

void setActive(tw::Component* c, bool active) {
    // Acts only on a real change, and accepts a missing component.
    if (c && c->gameObject().activeSelf() != active) c->gameObject().SetActive(active);
}

} // namespace

void UIMapOne::Fields(tw::FieldTable<UIMapOne>& f) {
    f.field("btnLevel", &UIMapOne::btnLevel)
        .field("imgBtnLevel", &UIMapOne::imgBtnLevel)
        .field("txtLevel", &UIMapOne::txtLevel)
        .field("rectStars", &UIMapOne::rectStars)
        .field("imgNew", &UIMapOne::imgNew)
        .field("imgCurrent", &UIMapOne::imgCurrent)
        .field("numberOnCurrent", &UIMapOne::numberOnCurrent)
        .field("numberOnOpen", &UIMapOne::numberOnOpen)
        .field("numberOnLocked", &UIMapOne::numberOnLocked)
        .field("lockedCard", &UIMapOne::lockedCard);
    RefListField(f, "imgStarList", &UIMapOne::imgStarList);
}

void UIMapOne::InitMapOne(int id) {
    idx = id;
    // Cells are reused for other levels: the listener is bound afresh each time.
    if (btnLevel) {
        // Without the removal listeners would pile up: a cell bound three times would run
        // OnClickLevel three times for one press.
        btnLevel->onClick.RemoveAllListeners();
        btnLevel->onClick.AddListener([this] { OnClickLevel(); });
    }
    if (txtLevel) txtLevel->text = std::to_string(idx);

    // Static, so the reference below stays valid; it stands in as a default record when there is
    // no UserManager.
    static const UserData fresh;
    const UserData& record = UserManager::inst ? UserManager::inst->userData() : fresh;
    const bool current = idx == record.lv;
    if (imgBtnLevel && AtlasManager::inst)
        AtlasManager::inst->SetSpriteToImage(imgBtnLevel.get(), "atlas_main_compress", current ? "card_1" : "card_2");
    setActive(imgCurrent.get(), current);
    // With record.lv at 5, level 4 is open, 5 is current and 6 is locked.
    const bool locked = idx > record.lv;
    if (imgBtnLevel) imgBtnLevel->color = locked ? lockedCard : tw::Color::White();

    if (locked) {
        // Hiding the parent hides the whole row, so the single stars can keep their old state
        // until the cell is next open.
        setActive(rectStars.get(), false);
        setActive(imgNew.get(), true);
        if (btnLevel) btnLevel->setEnabled(false);
        if (txtLevel) txtLevel->color = numberOnLocked;
        return;
    }
    // Ids below 1 have no star entry: shown without stars.
    const size_t entry = static_cast<size_t>(idx - 1);
    // The entry for level n is at n - 1. With levelpass {3, 2}, level 2 shows two stars, and level
    // 3, past the end, shows none.
    const int stars = idx >= 1 && entry < record.levelpass.size() ? record.levelpass[entry] : 0;
    for (size_t j = 0; j < imgStarList.size(); ++j) setActive(imgStarList[j].get(), static_cast<int>(j) < stars);
    setActive(rectStars.get(), true);
    setActive(imgNew.get(), false);
    if (btnLevel) btnLevel->setEnabled(true);
    if (txtLevel) txtLevel->color = current ? numberOnCurrent : numberOnOpen;
}

void UIMapOne::OnClickLevel() {
    // Copied first, so the load and the log name the same level even if the cell is rebound in
    // between.
    const int level = idx;
    if (GameManager::inst) GameManager::inst->BackMain(false, level);
    if (UIMap::inst) UIMap::inst->Hide();
    BWAnalytics::LogClickEventWithPage("levelselect", "content", "playclick", BWAnalytics::Args("levelid", level));
}
