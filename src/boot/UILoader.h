// The splash screen's loading bar.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/ui/Slider.h"

// Drives the loading-bar slider and publishes itself in inst from Awake to OnDestroy. Without a
// wired slider, UpdateProg does nothing and value() gives 0, so callers need only check inst.
class UILoader : public tw::Component {
public:
    static inline UILoader* inst = nullptr;

    tw::Ref<tw::Slider> prog;

    static void Fields(tw::FieldTable<UILoader>& f) { f.field("prog", &UILoader::prog); }

    void Awake() override { inst = this; }
    void OnDestroy() override {
        if (inst == this) inst = nullptr;
    }

    void UpdateProg(float value) {
        if (prog) prog->setValue(value);
    }
    float value() const { return prog ? prog->value() : 0.f; }
};
