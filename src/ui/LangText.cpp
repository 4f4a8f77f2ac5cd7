/*
 * Sets the label's words once, on Awake; changing textId later has no effect here.
 */
#include "ui/LangText.h"

#include "platform/ui/Text.h"
#include "resources/Language.h"

void LangText::Awake() {
    tw::Text* label = gameObject().GetComponent<tw::Text>();
    const std::string text = Language::GetLang(textId);
    if (label && !text.empty()) label->text = text;
}
