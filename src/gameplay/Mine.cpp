/*
 * Drives the ball from waiting to finish. Awake finds the body and holds it kinematic until Begin
 * releases it and resets the star count; from then on FixedUpdate pushes it along GameManager's
 * tilt direction, and trigger contacts collect stars or end the level.
 */
#include "gameplay/Mine.h"

#include "services/SoundManager.h"

#include "gameplay/GameManager.h"
#include "gameplay/GameScreens.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsWorld.h"

void Mine::Awake() {
    rig = gameObject().GetComponent<tw::RigidBody>();
    if (rig) rig->setKinematic(true);
}

void Mine::Begin() {
    starNum = 0;
    if (rig) rig->setKinematic(false);
    started = true;
}

// Subtracting the world gravity cancels the engine's own pull for a body of mass 1. With the
// defaults, a direction of (0, 1, 0) and a world gravity of (0, -9.8, 0), the result is -39.2 +
// 9.8 = -29.4 on y.
glm::vec3 Mine::TiltForce(const glm::vec3& gravityForward, int gravityNum, float gravity,
                          const glm::vec3& worldGravity) {
    glm::vec3 scaled = gravityForward * static_cast<float>(gravityNum);
    scaled = scaled * gravity;
    return scaled - worldGravity;
}

void Mine::FixedUpdate() {
    if (!started || !rig || !GameManager::inst) return;
    tw::PhysicsWorld* physics = tw::PhysicsWorld::Current();
    glm::vec3 world = physics ? physics->gravity() : glm::vec3(0.f);
    rig->AddForce(TiltForce(GameManager::inst->gravityForward, gravityNum, gravity, world), tw::ForceMode::Force);
}

void Mine::OnTriggerEnter(tw::GameObject& other) {
    if (other.layer() == tw::Layers::NameToLayer("star")) {
        // Counted first, as the calls below use the new number: the third star plays at 1.24.
        starNum += 1;
        other.SetActive(false);
        if (GameScreens::inst) GameScreens::inst->GetStar(starNum, other.transform().position());
        if (SoundManager::inst) {
            // Each star of a level rings a little higher than the one before.
            SoundManager::inst->playSound("star", 1.f + 0.12f * static_cast<float>(starNum - 1));
            SoundManager::inst->vibrate(kStarVibrationMs);
        }
    }
    if (other.layer() == tw::Layers::NameToLayer("destination")) {
        other.SetActive(false);
        if (GameManager::inst) GameManager::inst->Finish();
    }
}
