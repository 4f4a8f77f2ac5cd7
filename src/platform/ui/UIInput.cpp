#include "platform/ui/UIInput.h"

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace tw {

UIInput& UIInput::Main() {
    static UIInput module;
    return module;
}

void UIInput::pollEvents() {
    if (UIScreen::width() != Screen::width() || UIScreen::height() != Screen::height())
        UIScreen::Set(Screen::width(), Screen::height());
    UISystem& ui = UISystem::Main();
    for (const Touch& t : Input::touches()) {
        PointerPhase phase;
        switch (t.phase) {
        case TouchPhase::Began: phase = PointerPhase::Down; break;
        case TouchPhase::Moved: phase = PointerPhase::Move; break;
        case TouchPhase::Ended: phase = PointerPhase::Up; break;
        case TouchPhase::Canceled: phase = PointerPhase::Cancel; break;
        default: continue;
        }
        ui.postPointer({t.fingerId, phase, t.position});
    }
    ui.processEvents();
}

} // namespace tw
