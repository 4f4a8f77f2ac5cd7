// The templates the level controller places (ball, destination, star) and the camera that draws the UI.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/render/Camera.h"

class Prefabs : public tw::Component {
public:
    static inline Prefabs* inst = nullptr;

    tw::Ref<tw::Camera> uiCamera;
    tw::TemplatePtr minePrefab;
    tw::TemplatePtr destinationPrefab;
    tw::TemplatePtr StarPrefab;

    static void Fields(tw::FieldTable<Prefabs>& f) {
        f.field("uiCamera", &Prefabs::uiCamera)
            .field("minePrefab", &Prefabs::minePrefab)
            .field("destinationPrefab", &Prefabs::destinationPrefab)
            .field("StarPrefab", &Prefabs::StarPrefab);
    }

    void Awake() override { inst = this; }
    void OnDestroy() override {
        if (inst == this) inst = nullptr;
    }
};
