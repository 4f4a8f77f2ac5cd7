/*
 * Gives the physics components and the project's layers the names under which templates and models
 * refer to them.
 */
#include "platform/physics/PhysicsRegistration.h"

#include "platform/core/Layers.h"
#include "platform/core/Template.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"

namespace tw {

void RegisterProjectLayers() {
    Layers::Define(layers::kPlayer, "player");
    Layers::Define(layers::kStar, "star");
    Layers::Define(layers::kDestination, "destination");
}

// Includes the layers, so one call before templates are read is enough. The strings are what
// template data contains; changing one breaks that data.
void RegisterPhysicsComponents() {
    RegisterProjectLayers();
    ComponentRegistry::Add<RigidBody>("RigidBody");
    ComponentRegistry::Add<SphereCollider>("SphereCollider");
    ComponentRegistry::Add<BoxCollider>("BoxCollider");
    ComponentRegistry::Add<MeshCollider>("MeshCollider");
}

} // namespace tw
