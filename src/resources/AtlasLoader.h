// Answers the engine's late-binding atlas requests (a sprite that names an atlas not registered yet) from
// AtlasManager while it is enabled. Lives on an object that stays for as long as UI sprites can ask.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/SpriteAtlas.h"

#include <string>

class AtlasLoader : public tw::Component {
public:
    // Lets templates add it as "AtlasLoader".
    static void Register();

    void OnEnable() override;
    void OnDisable() override;

    // Logs "加载了:" + tag and hands the request to AtlasManager (the tag is the atlas name).
    void RequestAtlas(const std::string& tag, const tw::SpriteAtlasRegistry::AtlasCallback& callback);

private:
    int subscription_ = 0;
};
