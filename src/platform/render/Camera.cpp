/*
 * Tracks the enabled cameras and converts points between the world, the viewport and screen
 * pixels. A world point goes through the view and projection matrices to 0..1 viewport
 * coordinates, which `pixelRect` then places on the screen; the reverse functions undo the same
 * steps, so a ray through a pixel meets what is drawn there. The third component is the distance
 * along the view axis, not a depth buffer value. Matrices and viewport are worked out anew on each
 * call, so they follow changes of the transform, the fields and the screen size.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Template.h"
#include "platform/render/EnabledList.h"
#include "platform/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace tw {

namespace {
const std::vector<Camera*>& enabledCameras() { return EnabledList<Camera>::items(); }
} // namespace

Camera* Camera::main() {
    for (Camera* c : enabledCameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return enabledCameras(); }

std::vector<Camera*> Camera::DrawingOrder() {
    // Sorts a copy, because `main` and `allCameras` rely on the shared list staying in enabling
    // order.
    std::vector<Camera*> order = enabledCameras();
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return order;
}

void Camera::OnEnable() { EnabledList<Camera>::add(this); }

void Camera::OnDisable() { EnabledList<Camera>::remove(this); }

void Camera::AddEffect(ScreenEffect* effect) {
    // Null and duplicates are ignored, so an effect added twice still runs once and keeps its
    // first place.
    if (effect && std::find(effects_.begin(), effects_.end(), effect) == effects_.end()) effects_.push_back(effect);
}

void Camera::RemoveEffect(ScreenEffect* effect) {
    effects_.erase(std::remove(effects_.begin(), effects_.end(), effect), effects_.end());
}

// Rounds to whole pixels and cuts the size to what is left beside the origin: on a screen 800
// wide, x = 0.75 with width 0.5 gives x = 600 and a width of 200. The size is at least one pixel,
// so `aspect` and the screen conversions never divide by zero.
glm::ivec4 Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    glm::vec4 r = glm::clamp(rect, glm::vec4(0.f), glm::vec4(1.f));
    int x = static_cast<int>(r.x * w + 0.5f), y = static_cast<int>(r.y * h + 0.5f);
    int pw = std::max(1, static_cast<int>(std::min(r.z, 1.f - r.x) * w + 0.5f));
    int ph = std::max(1, static_cast<int>(std::min(r.w, 1.f - r.y) * h + 0.5f));
    return {x, y, pw, ph};
}

float Camera::aspect() const {
    glm::ivec4 r = pixelRect();
    return static_cast<float>(r.z) / static_cast<float>(r.w);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return WorldToCameraMatrix(t.position(), t.rotation());
}

// The conjugate is the inverse only for a unit quaternion, so `rotation` must be normalised. For
// an unrotated camera at (0, 0, -10) the world origin moves to z = 10 and is flipped to -10, which
// is 10 units in front.
glm::mat4 Camera::WorldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // Inverse of the camera's placement without scale, then the one flip from the left-handed world to GL's
    // right-handed eye space: forward +z becomes -z.
    glm::mat4 inverse = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.f), -position);
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * inverse;
}

glm::mat4 Camera::projectionMatrix() const {
    // A shift of the whole viewport is 2 in normalised device coordinates.
    const glm::mat4 shift = glm::translate(glm::mat4(1.f), glm::vec3(2.f * lensShift, 0.f));
    // Applied after the projection, the translation is scaled by clip w and so survives the
    // perspective divide as a constant offset: a `lensShift` of 0.1 moves every point by 0.2, a
    // tenth of the viewport, at any distance.
    return shift * unshiftedProjection();
}

glm::mat4 Camera::unshiftedProjection() const {
    // The clamps keep near above zero, far beyond near and the angle below 180 degrees, as the
    // projection formulas divide by terms that would otherwise reach zero.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float hh = orthographicSize, hw = orthographicSize * aspect();
        return glm::ortho(-hw, hw, -hh, hh, n, f);
    }
    float fov = glm::clamp(fieldOfView, 1e-2f, 179.f);
    return glm::perspective(glm::radians(fov), aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.f);
    glm::vec4 clip = projectionMatrix() * eye;
    // In perspective, w is the distance in front of the camera and is zero in the camera's own
    // plane, hence the guard. Behind the camera w is negative and x and y come out mirrored, so
    // callers must check that the returned z is positive.
    float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    glm::ivec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    float ndcX = viewport.x * 2.f - 1.f, ndcY = viewport.y * 2.f - 1.f;
    glm::vec3 eye;
    if (orthographic) {
        // No inverse matrix is needed here: the lens shift is taken off first, then the rest is
        // scaled by the view's half size.
        eye = {(ndcX - 2.f * lensShift.x) * orthographicSize * aspect(), (ndcY - 2.f * lensShift.y) * orthographicSize,
               -viewport.z};
    } else {
        // The point on the near plane, then along its line of sight to the asked distance.
        glm::vec4 nearPoint = glm::inverse(projectionMatrix()) * glm::vec4(ndcX, ndcY, -1.f, 1.f);
        glm::vec3 p = glm::vec3(nearPoint) / nearPoint.w;
        // `p.z` is minus the near distance, so the factor is the asked distance over near: with
        // near at 0.3 and a distance of 3, the point moves out tenfold along its line from the
        // eye.
        eye = p * (viewport.z / -p.z);
    }
    return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(eye, 1.f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::ivec4 r = pixelRect();
    return ViewportToWorldPoint({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    // The same clamp as in the projection, so the ray starts on the near plane actually used. Two
    // points one unit apart in depth give the direction for both projections: parallel rays when
    // orthographic, spreading ones in perspective.
    float n = std::max(nearClipPlane, 1e-4f);
    glm::vec3 a = ViewportToWorldPoint({viewport, n});
    glm::vec3 b = ViewportToWorldPoint({viewport, n + 1.f});
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    glm::ivec4 r = pixelRect();
    return ViewportPointToRay({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w});
}

void Camera::Fields(FieldTable<Camera>& f) {
    f.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("rect", &Camera::rect);
    f.custom("clearFlags", [](Camera& c, const Json& j, const BindContext&) {
        static const std::pair<const char*, CameraClearFlags> names[] = {{"Skybox", CameraClearFlags::Skybox},
                                                                         {"SolidColor", CameraClearFlags::SolidColor},
                                                                         {"Depth", CameraClearFlags::Depth},
                                                                         {"Nothing", CameraClearFlags::Nothing}};
        std::string s = j.get<std::string>();
        for (auto& [name, value] : names)
            if (EqualsIgnoreCase(s, name)) {
                c.clearFlags = value;
                return;
            }
        throw TemplateError("unknown clearFlags \"" + s + "\" (Skybox, SolidColor, Depth or Nothing)");
    });
    // Layer names, or a bit mask.
    f.custom("cullingMask", [](Camera& c, const Json& j, const BindContext&) {
        if (j.is_number_integer()) {
            // Read as a signed 64-bit number, so that -1 turns into all bits set, meaning every
            // layer.
            c.cullingMask = static_cast<unsigned>(j.get<long long>());
            return;
        }
        // Layers 2 and 5 give 4 | 32 = 36, and an empty list gives a camera that draws no layer.
        // The mask is stored only once every name is resolved, so an unknown name leaves the old
        // one in place.
        unsigned mask = 0;
        for (auto& name : j) {
            int layer = Layers::NameToLayer(name.get<std::string>());
            if (layer < 0) throw TemplateError("unknown layer \"" + name.get<std::string>() + "\"");
            mask |= 1u << layer;
        }
        c.cullingMask = mask;
    });
    f.custom("sky", [](Camera& c, const Json& j, const BindContext&) {
        // Members that are absent keep the camera's present values, so a template can change a
        // single colour.
        if (const Json* v = FindMember(j, "zenith")) ReadJsonValue(*v, c.sky.zenith);
        if (const Json* v = FindMember(j, "horizon")) ReadJsonValue(*v, c.sky.horizon);
        if (const Json* v = FindMember(j, "ground")) ReadJsonValue(*v, c.sky.ground);
        if (const Json* v = FindMember(j, "sunGlow")) ReadJsonValue(*v, c.sky.sunGlow);
    });
}

} // namespace tw
