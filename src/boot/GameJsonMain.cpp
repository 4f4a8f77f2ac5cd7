/*
 * Answers lookups from the merged and the packaged tables, and takes the object off the loader's
 * pointer at its end.
 */
#include "boot/GameJsonMain.h"

void GameJsonMain::InitGameJsonManager(const std::string& build_json, const std::string& update_json) {
    GameJsonManager<GameJsonMain>::InitGameJsonManager(build_json, update_json);
    tw::Log::Info("--gamejsonMain-666-GameJsonMain");
}

GameJsonMain::~GameJsonMain() {
    // An older manifest that dies after a newer one registered must leave the newer one's pointer
    // alone.
    if (ResourceManifest::inst == this) ResourceManifest::inst = nullptr;
}

// Unlike Get, a missing name is not logged.
const StreamAssetVer* GameJsonMain::Find(const std::string& name) const {
    auto it = StreamResDict.find(name);
    return it == StreamResDict.end() ? nullptr : &it->second;
}

std::optional<int32_t> GameJsonMain::PackagedVersion(const std::string& name) const {
    auto it = packagedHotres.find(name);
    if (it == packagedHotres.end()) return std::nullopt;
    return it->second;
}
