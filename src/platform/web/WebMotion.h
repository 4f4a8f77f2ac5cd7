// The phone's tilt in a browser: the page (web/boot.js) keeps the latest deviceorientation angles and
// devicemotion gravity; this turns them into gravity in the device frame. No reading until the browser has
// delivered a real one: a desktop browser sends none, or only empty events.
#pragma once

#include <glm/vec3.hpp>

namespace tw::web {

// Gravity (in g, unit length) for the W3C angles beta (about x, top edge up positive) and gamma (about y, right
// edge down positive), in degrees.
glm::vec3 GravityFromOrientation(double betaDegrees, double gammaDegrees);

// The latest reading: orientation when the browser gives it, else motion gravity; false when neither came.
bool ReadDeviceGravity(glm::vec3& gravity);

} // namespace tw::web
