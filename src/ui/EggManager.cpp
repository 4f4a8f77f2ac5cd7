/*
 * Watches single touches for a tap pattern and briefly shows a hidden button when it is complete.
 * Update passes new touches to Tap, which collects matching positions in InputRight until
 * openEntrance adds the click listener and starts the closing routine. A click with Remember on
 * stores a preference, which keeps the button visible now and in later runs.
 */
#include "ui/EggManager.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Prefs.h"
#include "platform/tasks/Time.h"
#include "platform/tasks/Waits.h"

bool EggManager::Passes(Step step, glm::vec2 p, glm::vec2 q) {
    switch (step) {
    case Step::NotRight: return p.x <= q.x;
    case Step::NotLeft: return p.x >= q.x;
    case Step::NotHigher: return p.y <= q.y;
    case Step::NotLower: return p.y >= q.y;
    }
    return false;
}

void EggManager::Awake() {
    inst = this;
    savename = tw::AppFolders::productName() + "_egg";
}

void EggManager::Update() {
    if (!IsOn || EggShow || tw::Input::touchCount() != 1) return;
    const tw::Touch touch = tw::Input::GetTouch(0);
    if (touch.phase == tw::TouchPhase::Began) Tap(touch.position);
}

void EggManager::InitEggManager(tw::Button* button) {
    btnOpenEgg = button;
    if (Remember && button && tw::Prefs::GetInt(savename) == 1) {
        button->gameObject().SetActive(true);
        EggShow = true;
    }
}

void EggManager::Tap(glm::vec2 p) {
    if (!IsOn) return;
    const float now = static_cast<float>(tw::Time::time());
    // A pause of more than a second drops the taps so far, and the current tap becomes the first
    // of a new try.
    if (now - lasttime > minTime && !InputRight.empty()) InputRight.clear();
    lasttime = now;
    const size_t n = InputRight.size();
    if (n == 0) {
        InputRight.push_back(p);
        return;
    }
    // After the eighth tap the list stays full, and further taps are ignored until such a pause
    // clears it.
    if (n >= kCode.size() + 1) return;
    // With n taps stored, step n - 1 judges the new one: the second tap uses kCode[0], the eighth
    // kCode[6]. A tap that fails is not kept as a new first tap.
    if (!Passes(kCode[n - 1], p, InputRight.back())) {
        InputRight.clear();
        return;
    }
    InputRight.push_back(p);
    if (n == kCode.size()) openEntrance();
}

void EggManager::openEntrance() {
    tw::Button* button = btnOpenEgg.get();
    if (!button) return;
    button->gameObject().SetActive(true);
    button->onClick.RemoveListener(clickListener_);
    clickListener_ = button->onClick.AddListener([this] { EggClick(); });
    StartRoutine(closeEntranceLater());
}

tw::Task<void> EggManager::closeEntranceLater() {
    tw::Ref<tw::Button> button = btnOpenEgg;
    // Copied before the wait, because opening the entrance again replaces clickListener_.
    const int listener = clickListener_;
    co_await tw::WaitSeconds(kShowSeconds);
    if (!button) co_return;
    button->onClick.RemoveListener(listener);
    if (tw::Prefs::GetInt(savename) != 1) button->gameObject().SetActive(false);
}

void EggManager::EggClick() {
    if (Remember) {
        tw::Prefs::SetInt(savename, 1);
        EggShow = true;
    }
    if (btnOpenEgg) btnOpenEgg->onClick.RemoveListener(clickListener_);
}
