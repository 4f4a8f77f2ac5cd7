/*
 * Holds an editable text and pushes it to the graphics that show it. The text is stored as UTF-8
 * while the caret and the limit count code points, so typing and erasing decode it, change the
 * code points and hand them to edit(), which encodes them again and notifies. Focus arrives
 * through OnSelect and leaves through OnDeselect, and typed text and keys are ignored without it.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Utf8.h"
#include "platform/tasks/Time.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace tw {

void InputField::setText(const std::string& text) {
    std::u32string cps = DecodeUtf8(text);
    if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(characterLimit);
    // -1 asks edit() to put the caret behind the last character.
    edit(std::move(cps), -1);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    std::u32string cps = DecodeUtf8(text);
    if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(characterLimit);
    text_ = EncodeUtf8(cps);
    caret_ = static_cast<int>(cps.size());
    showText();
}

void InputField::edit(std::u32string next, int caret) {
    std::string encoded = EncodeUtf8(next);
    caret_ = caret < 0 ? static_cast<int>(next.size()) : std::clamp(caret, 0, static_cast<int>(next.size()));
    // Identical text raises no event, but the caret may have moved, so the display is still
    // refreshed.
    if (encoded == text_) {
        showText();
        return;
    }
    text_ = std::move(encoded);
    showText();
    onValueChanged.Invoke(gameObject().name(), text_);
}

bool InputField::accepts(char32_t c, const std::u32string& current, int at) const {
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::IntegerNumber:
        // A minus is taken only at index 0 and only once: with "12", typing it at caret 0 gives
        // "-12", at caret 1 it is dropped.
        return (c >= '0' && c <= '9') || (c == '-' && at == 0 && current.find(U'-') == std::u32string::npos);
    case ContentType::DecimalNumber:
        return (c >= '0' && c <= '9') || (c == '-' && at == 0 && current.find(U'-') == std::u32string::npos) ||
               (c == '.' && current.find(U'.') == std::u32string::npos);
    }
    return false;
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || readOnly || !IsInteractable()) return;
    std::u32string cps = DecodeUtf8(text_);
    int at = std::clamp(caret_, 0, static_cast<int>(cps.size()));
    // Limit and filter are checked per character against the text built so far. Pasting "1a23"
    // into an empty integer field with limit 2 skips the "a" and stops at "12".
    for (char32_t c : DecodeUtf8(utf8)) {
        if (characterLimit > 0 && static_cast<int>(cps.size()) >= characterLimit) break;
        if (!accepts(c, cps, at)) continue;
        cps.insert(cps.begin() + at, c);
        ++at;
    }
    edit(std::move(cps), at);
}

void InputField::OnKey(UIKey key) {
    if (!focused_) return;
    std::u32string cps = DecodeUtf8(text_);
    int n = static_cast<int>(cps.size());
    int at = std::clamp(caret_, 0, n);
    switch (key) {
    case UIKey::Backspace:
        if (readOnly || at == 0) return;
        cps.erase(cps.begin() + at - 1);
        edit(std::move(cps), at - 1);
        break;
    case UIKey::Delete:
        if (readOnly || at >= n) return;
        cps.erase(cps.begin() + at);
        edit(std::move(cps), at);
        break;
    case UIKey::Left: caret_ = std::max(0, at - 1); break;
    case UIKey::Right: caret_ = std::min(n, at + 1); break;
    case UIKey::Home: caret_ = 0; break;
    case UIKey::End: caret_ = n; break;
    case UIKey::Return:
    case UIKey::Escape: DeactivateInputField(); break;
    }
    // Restarts the blink, so the caret is visible right after a key.
    focusTime_ = Time::unscaledTime();
}

void InputField::ActivateInputField() { UISystem::Main().SetSelected(&gameObject()); }

void InputField::DeactivateInputField() {
    if (UISystem::Main().selected() == &gameObject()) UISystem::Main().SetSelected(nullptr);
    // The selection change does not reach an object that is being deactivated, so end the edit here too.
    OnDeselect();
}

void InputField::OnSelect() {
    if (!IsInteractable()) return;
    focused_ = true;
    focusTime_ = Time::unscaledTime();
    caret_ = static_cast<int>(DecodeUtf8(text_).size());
}

void InputField::OnDeselect() {
    // DeactivateInputField() may get here a second time after the selection change; this test
    // keeps onEndEdit to one call per edit.
    if (!focused_) return;
    focused_ = false;
    showText();
    onEndEdit.Invoke(gameObject().name(), text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::showText() {
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password)
            t->text = std::string(DecodeUtf8(text_).size(), '*');
        else
            t->text = text_;
        // The caret shows for the first half of each second since focusTime_: at 2.3 s the
        // remainder is 0.3, so it is on.
        bool blinkOn = std::fmod(Time::unscaledTime() - focusTime_, 1.0) < 0.5;
        t->caretIndex = focused_ && blinkOn ? caret_ : -1;
    }
    if (Graphic* p = placeholder.get()) p->tint.a = text_.empty() && !focused_ ? 1.f : 0.f;
}

void InputField::LateUpdate() { showText(); }

} // namespace tw
