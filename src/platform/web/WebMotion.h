// The phone's tilt in a browser: the page (web/boot.js) keeps the latest deviceorientation angles and
// devicemotion gravity; this turns them into gravity in the device frame. No reading until the browser has
// delivered a real one: a desktop browser sends none, or only empty events.
#pragma once

#include <glm/vec3.hpp>

namespace tw::web {

// The latest reading: orientation when the browser gives it, else motion gravity; false when neither came.
bool ReadDeviceGravity(glm::vec3& gravity);

} // namespace tw::web
