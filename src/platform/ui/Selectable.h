// Widgets the pointer interacts with: the shared base (interactable flag, colour tint for the normal,
// hover, pressed and disabled looks, a small press-scale animation), buttons and toggles.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

#include <cstdint>
#include <vector>

namespace tw {

class CanvasGroup;

struct ColorBlock {
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f; // unscaled seconds
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public VisualScale {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by the transition; the Graphic on this object when not set.
    Ref<Graphic> targetGraphic;
    // Drawn scale while pressed (1 turns the animation off), reached in `pressScaleDuration` unscaled seconds.
    float pressScale = 0.95f;
    float pressScaleDuration = 0.08f;

    // Template fields: interactable, "transition" ("none" | "color-tint"), normalColor, highlightedColor,
    // pressedColor, disabledColor, colorMultiplier, fadeDuration, targetGraphic ({"ref": path}), pressScale,
    // pressScaleDuration.
    template <class T> static void Fields(FieldTable<T>& f);

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    State currentState() const;
    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    float visualScale() const override { return scale_; }

protected:
    // Applies the look of the current state; at once, or fading from the current tint.
    void refreshLook(bool instant);

private:
    Color targetTint() const;
    const std::vector<CanvasGroup*>& canvasGroups() const;
    bool pointerDown_ = false;
    // The first canvas group of this object and of each parent, nearest first; every frame asks for them,
    // so they are looked up again only when the hierarchy changes.
    mutable std::vector<CanvasGroup*> groups_;
    mutable uint64_t groupsVersion_ = ~uint64_t(0);
    bool pointerInside_ = false;
    float scale_ = 1.f;
    Color fadeFrom_, fadeTo_;
    float fadeT_ = 1.f;
    bool lookInitialised_ = false;
};

class Button : public Selectable, public PointerClickHandler {
public:
    Event<> onClick;

    template <class T> static void Fields(FieldTable<T>& f) { Selectable::Fields(f); }

    void OnPointerClick(PointerEventData& e) override;
    // Clicks as a press and release would, if active and interactable.
    void Press();
};

class Toggle : public Selectable, public PointerClickHandler {
public:
    Event<bool> onValueChanged;
    // Shown while on (its tint's alpha is 1 when on, 0 when off).
    Ref<Graphic> graphic;
    // Shown while off, if set.
    Ref<Graphic> offGraphic;

    // Template fields: those of a selectable, "isOn" (set without notifying), graphic, offGraphic.
    template <class T> static void Fields(FieldTable<T>& f) {
        Selectable::Fields(f);
        f.custom("isOn", [](T& t, const Json& j, const BindContext&) {
            bool v = false;
            ReadJsonValue(j, v);
            t.SetIsOnWithoutNotify(v);
        });
        BaseField(f, "graphic", &Toggle::graphic);
        BaseField(f, "offGraphic", &Toggle::offGraphic);
    }

    bool isOn() const { return isOn_; }
    // Notifies the listeners when the value changes.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void showState();
    bool isOn_ = true;
};

template <class T> void Selectable::Fields(FieldTable<T>& f) {
    BaseField(f, "interactable", &Selectable::interactable);
    f.custom("transition", [](T& s, const Json& j, const BindContext&) {
        s.transition = ReadEnumName<Transition>(j, {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}},
                                                "transition");
    });
    f.custom("normalColor",
             [](T& s, const Json& j, const BindContext& c) { FieldCodec<Color>::Read(j, s.colors.normalColor, c); });
    f.custom("highlightedColor", [](T& s, const Json& j, const BindContext& c) {
        FieldCodec<Color>::Read(j, s.colors.highlightedColor, c);
    });
    f.custom("pressedColor",
             [](T& s, const Json& j, const BindContext& c) { FieldCodec<Color>::Read(j, s.colors.pressedColor, c); });
    f.custom("disabledColor",
             [](T& s, const Json& j, const BindContext& c) { FieldCodec<Color>::Read(j, s.colors.disabledColor, c); });
    f.custom("colorMultiplier",
             [](T& s, const Json& j, const BindContext&) { ReadJsonValue(j, s.colors.colorMultiplier); });
    f.custom("fadeDuration", [](T& s, const Json& j, const BindContext&) { ReadJsonValue(j, s.colors.fadeDuration); });
    BaseField(f, "targetGraphic", &Selectable::targetGraphic);
    BaseField(f, "pressScale", &Selectable::pressScale);
    BaseField(f, "pressScaleDuration", &Selectable::pressScaleDuration);
}

} // namespace tw
