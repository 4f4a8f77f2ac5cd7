// Position, rotation and scale of a scene object relative to its parent. World space is left-handed
// (+x right, +y up, +z forward); Euler angles are degrees applied about z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tw {

class GameObject;

namespace rotation {
glm::quat FromEuler(const glm::vec3& degrees);
glm::vec3 ToEuler(const glm::quat& q);
// The rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// The shortest rotation that turns `from` onto `to`.
glm::quat FromTo(const glm::vec3& from, const glm::vec3& to);
} // namespace rotation

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const { return rotation::ToEuler(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(rotation::FromEuler(degrees)); }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return rotation::ToEuler(rotation()); }
    void setEulerAngles(const glm::vec3& degrees) { setRotation(rotation::FromEuler(degrees)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }

    // Turns so that forward points at the target, up as close to `up` as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    // Bumped on every change here or above; renderers and physics use it to notice moves.
    unsigned version() const;

private:
    GameObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    unsigned version_ = 0;
    void changed() { ++version_; }
};

} // namespace tw
