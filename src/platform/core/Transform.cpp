/*
 * Keeps each object's placement relative to its parent and derives world values on demand by
 * walking up the parent chain. No world value is cached, so a change to an ancestor shows at the
 * next read. World setters convert into the parent's space and go through the local setters, which
 * raise the version counter. The rotation helpers supply the conversions between quaternions,
 * Euler angles and directions.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace tw {

namespace rotation {

glm::quat FromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. ToEuler reads matrix entries that hold for this product
    // only, so the two must change together.
    return qy * qx * qz;
}

// Maps an angle into [0, 360). fmod keeps the sign, so -90 becomes 270; values a hair below 360
// snap to 0, so rounding noise around zero doesn't show as 359.9999.
static float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 359.9995f) d = 0.f;
    return d;
}

glm::vec3 ToEuler(const glm::quat& qIn) {
    // Inverse of FromEuler (y * x * z): read the angles off the rotation matrix.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; with R = Ry * Rx * Rz, row 1 column 2 is -sin(x).
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin would give NaN.
    sx = glm::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
    float len = glm::length(forwardIn);
    if (len < 1e-7f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forwardIn / len;
    glm::vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Up parallel to forward: any perpendicular will do.
        r = glm::cross(std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    // The columns are the images of the x, y and z axes, so they must be perpendicular unit
    // vectors in this order.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

// Both inputs need a non-zero length, as they are normalised first.
glm::quat FromTo(const glm::vec3& fromIn, const glm::vec3& toIn) {
    glm::vec3 from = glm::normalize(fromIn), to = glm::normalize(toIn);
    float d = glm::dot(from, to);
    if (d >= 1.f - 1e-7f) return glm::quat(1, 0, 0, 0);
    // Opposite vectors have a zero cross product and so give no axis; any axis perpendicular to
    // `from` serves for the half turn.
    if (d <= -1.f + 1e-7f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    glm::vec3 c = glm::cross(from, to);
    // Normalising (1 + cos, cross) yields the half-angle quaternion without trigonometry. From +x
    // to +y, d is 0 and the cross product is +z, giving (0.707, 0, 0, 0.707), a quarter turn about
    // z.
    glm::quat q(1.f + d, c.x, c.y, c.z);
    return glm::normalize(q);
}

} // namespace rotation

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    changed();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // Normalising keeps rounding errors from building up when rotations are repeatedly multiplied
    // and stored.
    localRotation_ = glm::normalize(q);
    changed();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    changed();
}

// Translation * rotation * scale: a point is scaled first, then turned, then moved.
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

// Goes through the inverse of the parent's matrix, so no ancestor may have a zero scale on any
// axis.
void Transform::setPosition(const glm::vec3& world) {
    Transform* p = parent();
    setLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
    Transform* p = parent();
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

// Multiplies scales per axis and ignores rotations, so it is only approximate below a rotated
// child of a non-uniformly scaled parent.
glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& pt) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(pt, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& pt) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(pt, 1.f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-7f) return;
    setRotation(rotation::LookRotation(dir, up));
}

// Multiplying by an odd number is reversible in unsigned arithmetic, so a changed parent version
// alone changes the result. Values may wrap or fall; compare them for equality, not order.
unsigned Transform::version() const {
    Transform* p = parent();
    return p ? version_ + p->version() * 2654435761u : version_;
}

} // namespace tw
