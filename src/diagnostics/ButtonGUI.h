// A small debug component that prepares a default button style three seconds after it starts; it draws
// nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/tasks/Task.h"
#include "platform/ui/GUI.h"

#include <vector>

class ButtonGUI : public tw::Component {
public:
    bool showButton = true;
    std::vector<tw::GUIStyle> btnStyles;
    std::vector<tw::Color> colors;

    static void Fields(tw::FieldTable<ButtonGUI>& f) { f.field("showButton", &ButtonGUI::showButton); }
    static void Register();

    bool isInited() const { return inited; }
    const tw::GUIStyle& defaultStyle() const { return defStyle; }

    void Start() override;
    void OnGUI() override;

private:
    tw::Task<void> makeDefaultStyle();
    bool inited = false;
    tw::GUIStyle defStyle;
};
