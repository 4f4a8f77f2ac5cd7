// Makes the destination read as the goal: its ring breathes and glows.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/render/MeshRenderer.h"

class GoalBeacon : public tw::Component {
public:
    tw::Ref<tw::MeshRenderer> ring;
    float period = 1.6f;

    static void Fields(tw::FieldTable<GoalBeacon>& f) {
        f.field("ring", &GoalBeacon::ring).field("period", &GoalBeacon::period);
    }

    void Awake() override;
    void Update() override;

private:
    glm::vec3 baseScale_{1.f};
    glm::vec3 baseEmission_{0.f};
};
