// Registration of the physics components for templates, and the project's physics layers.
#pragma once

namespace tw {

// The layers that the game's templates and models name ("layer": "star").
namespace layers {
constexpr int kPlayer = 8;
constexpr int kStar = 9;
constexpr int kDestination = 10;
} // namespace layers

void RegisterProjectLayers();
// RigidBody, SphereCollider, BoxCollider and MeshCollider, and the project layers.
void RegisterPhysicsComponents();

} // namespace tw
