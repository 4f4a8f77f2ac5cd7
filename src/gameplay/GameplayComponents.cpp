/*
 * Adds three component types to the registry by name, which has to happen before a template naming
 * them is read.
 */
#include "gameplay/GameplayComponents.h"

#include "gameplay/GoalBeacon.h"
#include "gameplay/Prefabs.h"
#include "gameplay/StarSpin.h"
#include "platform/core/Template.h"

void RegisterGameplayComponents() {
    tw::ComponentRegistry::Add<Prefabs>("Prefabs");
    tw::ComponentRegistry::Add<StarSpin>("StarSpin");
    tw::ComponentRegistry::Add<GoalBeacon>("GoalBeacon");
}
