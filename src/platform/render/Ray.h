// A half-line in world space: where a screen point looks through a camera.
#pragma once

#include <glm/glm.hpp>

namespace tw {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f}; // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace tw
