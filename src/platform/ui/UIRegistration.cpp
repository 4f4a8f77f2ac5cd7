/*
 * Ties each UI component class to the name by which templates refer to it. Including a component's
 * header does not register it; a new class needs its own line in the list. The names are plain
 * strings that the compiler does not compare with the classes, so renaming a class leaves its
 * template name as it was.
 */
#include "platform/ui/UIRegistration.h"

#include "platform/core/Template.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridScrollView.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwitchKnob.h"
#include "platform/ui/Text.h"

namespace tw {

void RegisterUIComponents() {
    ComponentRegistry::Add<Canvas>("Canvas");
    ComponentRegistry::Add<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Add<RectMask2D>("RectMask2D");
    ComponentRegistry::Add<SafeArea>("SafeArea");
    ComponentRegistry::Add<RectTransform>("RectTransform");
    ComponentRegistry::Add<Image>("Image");
    ComponentRegistry::Add<RawImage>("RawImage");
    ComponentRegistry::Add<Text>("Text");
    ComponentRegistry::Add<Shadow>("Shadow");
    ComponentRegistry::Add<Outline>("Outline");
    ComponentRegistry::Add<Button>("Button");
    ComponentRegistry::Add<Toggle>("Toggle");
    ComponentRegistry::Add<SwitchKnob>("SwitchKnob");
    ComponentRegistry::Add<Slider>("Slider");
    ComponentRegistry::Add<InputField>("InputField");
    ComponentRegistry::Add<GridScrollView>("GridScrollView");
    ComponentRegistry::Add<Animator>("Animator");
    ComponentRegistry::Add<SpriteRenderer>("SpriteRenderer");
}

} // namespace tw
