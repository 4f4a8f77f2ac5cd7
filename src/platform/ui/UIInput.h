// Feeds the UI from the engine's input each frame: the screen size and its safe area, then every touch (the mouse is
// one on desktop) as a pointer event, the typed text and editing keys, then lets the UI handle them.
#pragma once

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"

namespace tw {

class UIInput final : public EngineModule {
public:
    static UIInput& Main();
    void pollEvents() override;

private:
    ScreenInsets appliedInsets_{};
};

} // namespace tw
