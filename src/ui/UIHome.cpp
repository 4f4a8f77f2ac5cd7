#include "ui/UIHome.h"

#include "gameplay/GameManager.h"
#include "progress/UserManager.h"
#include "resources/Language.h"
#include "ui/UISetting.h"

void UIHome::SetUp() {
    if (txtStart) txtStart->text = Language::GetLang(1041);
    if (btnSetting) btnSetting->onClick.AddListener([this] { OnSetting(); });
    if (btnStart) btnStart->onClick.AddListener([this] { OnStart(); });
    if (btnRetry) btnRetry->onClick.AddListener([this] { OnRetry(); });
}

void UIHome::Refresh() {
    GameManager* game = GameManager::inst;
    int id = game ? (game->xml ? game->xml->id : game->lastlv) : 0;
    if (txtLevel) txtLevel->text = Language::GetLang(1040) + " " + std::to_string(id);
    const bool allDone = UserManager::inst && UserManager::inst->AllLevelsDone();
    if (txtDone) {
        txtDone->text = Language::GetLang(1048);
        if (txtDone->gameObject().activeSelf() != allDone) txtDone->gameObject().SetActive(allDone);
    }
    showLoadState();
}

void UIHome::Update() { showLoadState(); }

void UIHome::showLoadState() {
    GameManager* game = GameManager::inst;
    const bool failed = game && !game->loadError().empty();
    if (errorBox && errorBox->activeSelf() != failed) errorBox->SetActive(failed);
    if (failed && txtError && txtError->text != game->loadError()) txtError->text = game->loadError();
    // Nothing to start without a maze; a press while it is still on its way is refused by Begin.
    if (btnStart) btnStart->interactable = !failed;
}

void UIHome::OnStart() {
    // Begin refuses while the maze is still on its way; the home screen then stays.
    if (GameManager::inst && GameManager::inst->Begin()) Hide();
}

void UIHome::OnSetting() {
    if (UISetting::inst) UISetting::inst->Show();
}

void UIHome::OnRetry() {
    if (GameManager::inst) GameManager::inst->BackMain(true, 0);
}
