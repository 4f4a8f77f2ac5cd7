// The game's one resource manifest, reached as GameJsonMain::inst.
#pragma once

#include "boot/GameJsonManager.h"

class GameJsonMain : public GameJsonManager<GameJsonMain> {
public:
    // Becomes the instance on creation.
    GameJsonMain() { MakeInstance(this); }
    void InitGameJsonManager(const std::string& build_json, const std::string& update_json) override;
};
