// A one-line text entry: pressing it takes the keyboard focus; typed text and editing keys come from the
// UI module's text and key input; the text is shown through a Text child, with a placeholder while empty.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>

namespace tw {

class InputField : public Selectable, public SelectHandler, public TextInputHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Password };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    // 0: no limit. Counted in characters (code points).
    int characterLimit = 0;
    bool readOnly = false;
    ContentType contentType = ContentType::Standard;
    Event<const std::string&> onValueChanged;
    // When the focus is lost or Return is pressed.
    Event<const std::string&> onEndEdit;

    // Template fields: those of a selectable, "text" (set without notifying), textComponent, placeholder,
    // characterLimit, readOnly, "contentType" ("standard" | "integer-number" | "decimal-number" | "password").
    template <class T> static void Fields(FieldTable<T>& f);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void LateUpdate() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(UIKey key) override;

private:
    void edit(std::u32string next, int caret);
    bool accepts(char32_t c, const std::u32string& current, int at) const;
    void showText();
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
    double focusTime_ = 0;
};

template <class T> void InputField::Fields(FieldTable<T>& f) {
    Selectable::Fields(f);
    BaseField(f, "textComponent", &InputField::textComponent);
    BaseField(f, "placeholder", &InputField::placeholder);
    BaseField(f, "characterLimit", &InputField::characterLimit);
    BaseField(f, "readOnly", &InputField::readOnly);
    f.custom("text", [](T& t, const Json& j, const BindContext&) {
        std::string s;
        ReadJsonValue(j, s);
        t.SetTextWithoutNotify(s);
    });
    f.custom("contentType", [](T& t, const Json& j, const BindContext&) {
        t.contentType = ReadEnumName<ContentType>(j,
                                                  {{"Standard", ContentType::Standard},
                                                   {"IntegerNumber", ContentType::IntegerNumber},
                                                   {"DecimalNumber", ContentType::DecimalNumber},
                                                   {"Password", ContentType::Password}},
                                                  "content type");
    });
}

} // namespace tw
