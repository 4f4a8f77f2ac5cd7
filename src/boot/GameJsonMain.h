// The game's one resource manifest, reached as GameJsonMain::inst, and by the loader as its ResourceManifest.
#pragma once

#include "boot/GameJsonManager.h"
#include "resources/ResourceManifest.h"

class GameJsonMain : public GameJsonManager<GameJsonMain>, public ResourceManifest {
public:
    // GameJsonMain::inst is the manifest of this type, as ever; ResourceManifest::inst is the same object.
    using GameJsonBase<GameJsonMain>::inst;

    // Becomes the instance on creation.
    GameJsonMain() {
        MakeInstance(this);
        ResourceManifest::inst = this;
    }
    ~GameJsonMain() override;
    void InitGameJsonManager(const std::string& build_json, const std::string& update_json) override;

    const StreamAssetVer* Get(const std::string& name) const override { return GameJsonManager::Get(name); }
    const StreamAssetVer* Find(const std::string& name) const override;
    std::optional<int32_t> PackagedVersion(const std::string& name) const override;
};
