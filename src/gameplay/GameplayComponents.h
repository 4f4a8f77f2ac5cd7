// Registers the gameplay components that scene and prefab templates name.
#pragma once

void RegisterGameplayComponents();
