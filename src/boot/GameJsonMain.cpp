#include "boot/GameJsonMain.h"

void GameJsonMain::InitGameJsonManager(const std::string& build_json, const std::string& update_json) {
    GameJsonManager<GameJsonMain>::InitGameJsonManager(build_json, update_json);
    tw::Log::Info("--gamejsonMain-666-GameJsonMain");
}
