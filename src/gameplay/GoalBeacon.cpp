/*
 * Swings the ring's scale and glow on one sine wave around the values Awake stored, so the change
 * does not build up from frame to frame.
 */
#include "gameplay/GoalBeacon.h"

#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"

#include <cmath>

void GoalBeacon::Awake() {
    if (!ring) return;
    baseScale_ = ring->transform().localScale();
    if (ring->material) baseEmission_ = ring->material->emission;
}

void GoalBeacon::Update() {
    if (!ring || period <= 0.f) return;
    const float t = static_cast<float>(tw::Time::time());
    // Runs from 0 to 1, giving a scale of 1 to 1.12 and an emission of 0.7 to 1.3 times the stored
    // one.
    const float wave = 0.5f + 0.5f * std::sin(t * 6.2831853f / period);
    ring->transform().setLocalScale(baseScale_ * (1.f + 0.12f * wave));
    if (ring->material) ring->material->emission = baseEmission_ * (0.7f + 0.6f * wave);
}
