/*
 * Starts a routine that waits three seconds and then fills the default button style; the GUI
 * callback watches the flag it leaves.
 */
#include "diagnostics/ButtonGUI.h"

#include "platform/tasks/Waits.h"

void ButtonGUI::Register() { tw::ComponentRegistry::Add<ButtonGUI>("ButtonGUI"); }

void ButtonGUI::Start() { StartRoutine(makeDefaultStyle()); }

tw::Task<void> ButtonGUI::makeDefaultStyle() {
    co_await tw::WaitSeconds(3.0);
    defStyle.normal.background = tw::GUI::MakeTexture(600, 1, tw::Color::Yellow());
    defStyle.alignment = tw::TextAnchor::MiddleCenter;
    defStyle.normal.textColor = tw::Color::Black();
    defStyle.fontSize = 30;
    // Set last, so isInited() reports true only once the style is complete.
    inited = true;
}

void ButtonGUI::OnGUI() {
    if (inited) showButton = false;
}
