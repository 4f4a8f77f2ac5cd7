#include "platform/web/WebMotion.h"

#include "platform/input/TiltSource.h"

#include <emscripten.h>
#include <glm/geometric.hpp>

// 1: v holds the orientation's beta and gamma; 2: the motion's gravity x, y, z; 0: nothing yet.
// clang-format off
EM_JS(int, tiltwise_read_motion, (double* v), {
    const m = Module.tiltwiseMotion;
    if (!m) return 0;
    if (m.orientation) {
        HEAPF64[(v >> 3)] = m.orientation.beta;
        HEAPF64[(v >> 3) + 1] = m.orientation.gamma;
        return 1;
    }
    if (m.gravity) {
        HEAPF64[(v >> 3)] = m.gravity.x;
        HEAPF64[(v >> 3) + 1] = m.gravity.y;
        HEAPF64[(v >> 3) + 2] = m.gravity.z;
        return 2;
    }
    return 0;
});
// clang-format on

namespace tw::web {

bool ReadDeviceGravity(glm::vec3& gravity) {
    double v[3] = {0, 0, 0};
    const int kind = tiltwise_read_motion(v);
    if (kind == 1) {
        gravity = GravityFromOrientation(v[0], v[1]);
        return true;
    }
    // accelerationIncludingGravity reads the push that holds the device up: (0, 0, 9.81) flat on a table.
    const glm::vec3 push(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    if (kind == 2 && glm::length(push) > 1.f) {
        gravity = -glm::normalize(push);
        return true;
    }
    return false;
}

} // namespace tw::web
