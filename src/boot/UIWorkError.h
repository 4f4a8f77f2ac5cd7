// The network-error dialog of the splash screen: a message by kind, or a caller's text with a retry action. Kind 4
// (damaged packaged data) shows no Retry, since no retry can mend it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <functional>
#include <map>
#include <string>

class UIWorkError : public tw::Component {
public:
    tw::Ref<tw::Text> txt;
    tw::Ref<tw::Button> btnTry;
    std::map<int32_t, std::string> dictError;
    int32_t type = 0;
    std::function<void()> buttonAction;

    static void Fields(tw::FieldTable<UIWorkError>& f) {
        f.field("txt", &UIWorkError::txt).field("btnTry", &UIWorkError::btnTry);
    }

    UIWorkError();
    void Awake() override;

    // Throws std::out_of_range for a kind without a message.
    void Show(int32_t kind);
    void Show(const std::string& text, std::function<void()> action);
    void Close();
    void OnTry();

private:
    void setText(const std::string& text);
    void open();
};
