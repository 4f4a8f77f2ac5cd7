// Vectors, quaternions and matrices for the game, from the engine's maths library.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
