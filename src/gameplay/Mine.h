// The player's ball: pushed by the tilt gravity every physics step; counts stars and reports the destination.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/RigidBody.h"

class Mine : public tw::Component {
public:
    // A star collected buzzes briefly, a win a little longer.
    static constexpr int kStarVibrationMs = 25;

    int starNum = 0;
    tw::Ref<tw::RigidBody> rig;
    bool started = false;
    int gravityNum = 4;
    float gravity = -9.8f;

    void Awake() override;
    void Begin();
    void Finish() { started = false; }
    void FixedUpdate() override;
    void OnTriggerEnter(tw::GameObject& other) override;

    // The push for a tilt direction and a world gravity, in the order the floats are combined.
    static glm::vec3 TiltForce(const glm::vec3& gravityForward, int gravityNum, float gravity,
                               const glm::vec3& worldGravity);
};
