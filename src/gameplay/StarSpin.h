// Makes a star look alive: it turns about the vertical and floats up and down.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"

class StarSpin : public tw::Component {
public:
    float degreesPerSecond = 120.f;
    float bobHeight = 0.08f;
    float bobSpeed = 2.2f;

    static void Fields(tw::FieldTable<StarSpin>& f) {
        f.field("degreesPerSecond", &StarSpin::degreesPerSecond)
            .field("bobHeight", &StarSpin::bobHeight)
            .field("bobSpeed", &StarSpin::bobSpeed);
    }

    void Awake() override;
    void Update() override;

private:
    glm::vec3 rest_{0.f};
    glm::quat restRotation_{1.f, 0.f, 0.f, 0.f};
    float phase_ = 0.f;
};
