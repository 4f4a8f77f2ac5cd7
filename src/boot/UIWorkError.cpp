#include "boot/UIWorkError.h"

#include "boot/BootFailure.h"
#include "boot/GameMain.h"
#include "boot/GameRoot.h"
#include "platform/core/GameObject.h"
#include "resources/Language.h"

UIWorkError::UIWorkError() {
    dictError = {
        {1, "Network anomaly \n Check your network settings and try again"},
        {2, "网络异常\n请检查网络设置后重试~"},
        {3, "网络异常\n请检查网络设置后重试~"},
        {BootFailure::DamagedData, "The game's data is damaged.\nPlease reinstall the game."},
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
    std::string message = dictError.at(kind);
    if (kind == BootFailure::DamagedData) {
        // The text table may be the damaged part; its English words stand in.
        const std::string fromTable = Language::GetLang(1070);
        if (!fromTable.empty()) message = fromTable;
    }
    type = kind;
    setText(message);
    // Retrying cannot mend damaged packaged data; only a reinstall can.
    if (btnTry) btnTry->gameObject().SetActive(kind != BootFailure::DamagedData);
    open();
}

void UIWorkError::Show(const std::string& text, std::function<void()> action) {
    buttonAction = std::move(action);
    type = 0;
    setText(text);
    if (btnTry) btnTry->gameObject().SetActive(true);
    open();
}

void UIWorkError::Close() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void UIWorkError::OnTry() {
    if (type == BootFailure::Network) {
        setText("Connecting ...");
        GameMain* main = GameMain::inst;
        // A game that has started is never torn down: the dialog only goes.
        if (main && main->started()) {
            Close();
            return;
        }
        // A start in progress (an earlier press) is left to finish; the start closes the dialog itself.
        if ((main && !main->failed()) || (GameRoot::inst && GameRoot::inst->booting())) return;
        // The start stopped for want of its configuration or a boot resource: try the whole boot again.
        if (main) main->Abandon();
        if (GameRoot::inst) GameRoot::inst->Reboot();
    } else if (type == 0) {
        setText("Please watting ...");
        auto action = std::move(buttonAction);
        buttonAction = nullptr;
        if (action) action();
    }
}
