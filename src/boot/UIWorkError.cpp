#include "boot/UIWorkError.h"

#include "boot/GameMain.h"
#include "boot/GameRoot.h"
#include "platform/core/GameObject.h"

UIWorkError::UIWorkError() {
    dictError = {
        {1, "Network anomaly \n Check your network settings and try again"},
        {2, "网络异常\n请检查网络设置后重试~"},
        {3, "网络异常\n请检查网络设置后重试~"},
    };
}

void UIWorkError::Awake() {
    if (btnTry) btnTry->onClick.AddListener([this] { OnTry(); });
}

void UIWorkError::setText(const std::string& text) {
    if (txt) txt->text = text;
}

void UIWorkError::open() {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

void UIWorkError::Show(int32_t kind) {
    const std::string& message = dictError.at(kind);
    type = kind;
    setText(message);
    open();
}

void UIWorkError::Show(const std::string& text, std::function<void()> action) {
    buttonAction = std::move(action);
    type = 0;
    setText(text);
    open();
}

void UIWorkError::Close() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void UIWorkError::OnTry() {
    if (type == 1) {
        setText("Connecting ...");
        // The start stopped for want of its configuration or a boot resource: try the whole boot again.
        if (GameMain::inst) GameMain::inst->Abandon();
        if (GameRoot::inst) GameRoot::inst->Reboot();
    } else if (type == 0) {
        setText("Please watting ...");
        auto action = std::move(buttonAction);
        buttonAction = nullptr;
        if (action) action();
    }
}
