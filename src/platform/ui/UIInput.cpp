/*
 * Carries one frame of engine input into the UI. pollEvents first brings UIScreen up to date, then
 * queues touches, text and editing keys in UISystem, and last has the queue processed. That order
 * matters: hit tests need the current screen size, and text queued after a touch reaches the field
 * which that touch selected.
 */
#include "platform/ui/UIInput.h"

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

#include <utility>

namespace tw {

UIInput& UIInput::Main() {
    static UIInput module;
    return module;
}

void UIInput::pollEvents() {
    const bool resized = UIScreen::width() != Screen::width() || UIScreen::height() != Screen::height();
    if (resized) UIScreen::Set(Screen::width(), Screen::height());
    // A safe area set by hand (tests) stays until the screen itself reports covered edges.
    const ScreenInsets& insets = Screen::safeInsets();
    // Insets go out again after a resize even when unchanged, unless they are at their defaults;
    // appliedInsets_ remembers the last ones sent.
    if (insets != appliedInsets_ || (resized && insets != ScreenInsets{})) {
        UIScreen::FollowInsets(insets);
        appliedInsets_ = insets;
    }
    UISystem& ui = UISystem::Main();
    for (const Touch& t : Input::touches()) {
        PointerPhase phase;
        switch (t.phase) {
        case TouchPhase::Began: phase = PointerPhase::Down; break;
        case TouchPhase::Moved: phase = PointerPhase::Move; break;
        case TouchPhase::Ended: phase = PointerPhase::Up; break;
        case TouchPhase::Canceled: phase = PointerPhase::Cancel; break;
        // A touch in any other phase posts no event.
        default: continue;
        }
        ui.postPointer({t.fingerId, phase, t.position});
    }
    // Text and editing keys go to the selected text field; without one the UI ignores them.
    if (!Input::inputString().empty()) ui.postText(Input::inputString());
    static constexpr std::pair<KeyCode, UIKey> kEditingKeys[] = {{KeyCode::Backspace, UIKey::Backspace},
                                                                 {KeyCode::LeftArrow, UIKey::Left},
                                                                 {KeyCode::RightArrow, UIKey::Right},
                                                                 {KeyCode::Return, UIKey::Return}};
    for (const auto& [key, uiKey] : kEditingKeys)
        if (Input::GetKeyDown(key)) ui.postKey(uiKey);
    ui.processEvents();
}

} // namespace tw
