/*
 * Passes the level controller's requests on to whichever screen is live, and does nothing when
 * that screen does not exist.
 */
#include "ui/UIScreens.h"

#include "ui/UIFinish.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"

void UIScreens::Install() {
    // A function static lives until the program ends, so the pointer stored in GameScreens::inst
    // stays valid through play.
    static UIScreens screens;
    GameScreens::inst = &screens;
}

void UIScreens::ShowHome() {
    if (UIHome::inst) UIHome::inst->Show();
}

void UIScreens::ShowGame() {
    if (UIGame::inst) UIGame::inst->Show();
}

void UIScreens::HideGame() {
    if (UIGame::inst) UIGame::inst->Hide();
}

void UIScreens::ShowFinish() {
    if (UIFinish::inst) UIFinish::inst->Show();
}

void UIScreens::GetStar(int starNum, const glm::vec3& worldAt) {
    if (UIGame::inst) UIGame::inst->GetStar(starNum, worldAt);
}

std::vector<ScreenBox> UIScreens::PlayControls() {
    return UIGame::inst ? UIGame::inst->ControlBoxes() : std::vector<ScreenBox>{};
}
