/*
 * Turns pointer state and interactability into a look, and clicks into events. The pointer
 * handlers only record whether the pointer is down and inside; currentState() derives the state
 * from that, and the tint and press scale move towards it in Update(). Button and Toggle add what
 * a click does on top.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace tw {

const std::vector<CanvasGroup*>& Selectable::canvasGroups() const {
    // The parent walk is repeated only when the structure version changes. Groups are stored
    // nearest first, an order IsInteractable() relies on.
    if (groupsVersion_ != GameObject::StructureVersion()) {
        groups_.clear();
        for (const GameObject* o = &gameObject(); o; o = o->parent())
            if (auto* g = o->GetComponent<CanvasGroup>()) groups_.push_back(g);
        groupsVersion_ = GameObject::StructureVersion();
    }
    return groups_;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const CanvasGroup* g : canvasGroups()) {
        // A disabled group neither blocks nor stops the walk. An enabled one with
        // ignoreParentGroups still applies its own flag before cutting off those above it.
        if (!g->enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Sliding off while held drops the pressed look, and sliding back restores it, because
    // pointerDown_ stays set until release.
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

Color Selectable::targetTint() const {
    Color c;
    switch (currentState()) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
    }
    float m = colors.colorMultiplier;
    // Capped at 1: 0.8 with multiplier 1.5 would be 1.2.
    return {std::min(c.r * m, 1.f), std::min(c.g * m, 1.f), std::min(c.b * m, 1.f), std::min(c.a * m, 1.f)};
}

void Selectable::refreshLook(bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color want = targetTint();
    if (instant || colors.fadeDuration <= 0) {
        g->tint = want;
        fadeTo_ = want;
        fadeT_ = 1.f;
        return;
    }
    // Update() calls this every frame, so an unchanged target must return here or the fade would
    // restart each time.
    if (fadeTo_ == want && lookInitialised_) return;
    // Starting from the tint now shown avoids a jump when a fade is interrupted.
    fadeFrom_ = g->tint;
    fadeTo_ = want;
    fadeT_ = 0.f;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    refreshLook(true);
    lookInitialised_ = true;
}

void Selectable::OnDisable() {
    // Forgets the pointer, so that enabling the object again does not show it still pressed.
    pointerDown_ = false;
    pointerInside_ = false;
    scale_ = 1.f;
    refreshLook(true);
}

void Selectable::Update() {
    const float dt = Time::unscaledDeltaTime();
    refreshLook(false);
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint && fadeT_ < 1.f) {
        // The division is sound because refreshLook() above sets fadeT_ to 1 when fadeDuration is
        // not positive.
        fadeT_ = std::min(1.f, fadeT_ + dt / colors.fadeDuration);
        g->tint = Color::Lerp(fadeFrom_, fadeTo_, fadeT_);
    }
    float want = (currentState() == State::Pressed) ? pressScale : 1.f;
    if (pressScaleDuration <= 0) {
        scale_ = want;
    } else {
        // Scale 0.9 over 0.1 s gives a speed of 1 per second. The 1e-3 floor keeps scale_ moving
        // when pressScale is 1.
        float speed = std::max(std::fabs(1.f - pressScale), 1e-3f) / pressScaleDuration;
        float step = speed * dt;
        scale_ = scale_ < want ? std::min(want, scale_ + step) : std::max(want, scale_ - step);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    refreshLook(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    refreshLook(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    refreshLook(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    refreshLook(false);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    // Checked here rather than in the click handler, so calls from code obey the same conditions.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke(gameObject().name());
}

void Toggle::Awake() {
    Selectable::Awake();
    showState();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    // The graphics and isOn_ are up to date before listeners run.
    showState();
    onValueChanged.Invoke(gameObject().name(), on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showState();
}

void Toggle::showState() {
    // Only alpha changes, so the tint's colour is kept.
    if (Graphic* g = graphic.get()) g->tint.a = isOn_ ? 1.f : 0.f;
    if (Graphic* g = offGraphic.get()) g->tint.a = isOn_ ? 0.f : 1.f;
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

} // namespace tw
