#include "app/WebState.h"

#include "gameplay/GameManager.h"
#include "gameplay/Mine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/io/Web.h"
#include "platform/json/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "progress/UserDataManager.h"
#include "resources/Language.h"

std::string WebStateJson() {
    tw::Json state = tw::Json::object();
    state["screen"] = {tw::Screen::width(), tw::Screen::height()};
    const tw::ScreenInsets& insets = tw::Screen::safeInsets();
    state["insets"] = {insets.left, insets.top, insets.right, insets.bottom};
    GameManager* game = GameManager::inst;
    state["level"] = game ? game->lastlv : 0;
    state["phase"] = game ? game->GameStat : -1;
    // The home screen's Play label as the text table gives it (a hot-updated table shows here first).
    state["play"] = Language::GetLang(1041);
    // Where the tilt comes from ("browser sensor" once the page has a reading) and the gravity it gives.
    const tw::Gyroscope& gyro = tw::Input::gyro();
    state["tilt"] = gyro.source().name();
    const glm::vec3 gravity = gyro.gravity();
    state["gravity"] = {gravity.x, gravity.y, gravity.z};
    // Whether the sound output runs: in a browser from the player's first tap or key on.
    const tw::AudioSystem* audio = tw::AudioSystem::Current();
    state["audio"] = audio && audio->output() == tw::AudioOutput::Device;
    state["ball"] = nullptr;
    if (game && game->me && game->myCamera) {
        const glm::vec3 at = game->myCamera->WorldToScreenPoint(game->me->transform().position());
        state["ball"] = {at.x, at.y};
    }
    return state.dump();
}

void WebPageHidden() {
    if (UserDataManager::inst) UserDataManager::inst->Save(false);
}

void WebKeepRecordSaved() {
    static double retryAt = 0;
    if (!UserDataManager::inst || !UserDataManager::inst->needWrite) return;
    // A change is written in the frame that makes it; a write that fails stays marked and is tried again a
    // second later, not every frame.
    const double now = tw::WebClient::WallSeconds();
    if (now < retryAt) return;
    UserDataManager::inst->Save(false);
    retryAt = UserDataManager::inst->needWrite ? now + 1.0 : 0;
}
