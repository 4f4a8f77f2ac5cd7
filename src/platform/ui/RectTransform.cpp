/*
 * Works out where UI objects lie by composing frames from the root canvas downwards. FrameOf()
 * climbs to the root canvas, then ChildFrame() applies anchors, pivot, rotation and scale at each
 * step on the way back. The queries for rectangle, corners and hit tests are built on that result
 * and keep no cache, so each call costs a walk up the parents. The setters only change anchor,
 * position and size fields, which the next query picks up.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace tw {

namespace {

Canvas* rootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // Each canvas found higher up replaces the one before, so the topmost wins; null if there is
    // none.
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

struct AnchorPreset {
    const char* name;
    glm::vec2 min, max;
};

// Names are lower case without separators, because ReadAnchorPreset() reduces its input to that
// form before comparing.
constexpr AnchorPreset kPresets[] = {
    {"stretch", {0, 0}, {1, 1}},       {"topleft", {0, 1}, {0, 1}},     {"top", {0.5f, 1}, {0.5f, 1}},
    {"topright", {1, 1}, {1, 1}},      {"left", {0, 0.5f}, {0, 0.5f}},  {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},   {"bottomleft", {0, 0}, {0, 0}},  {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"bottomright", {1, 0}, {1, 0}},   {"topstretch", {0, 1}, {1, 1}},  {"middlestretch", {0, 0.5f}, {1, 0.5f}},
    {"bottomstretch", {0, 0}, {1, 0}}, {"leftstretch", {0, 0}, {0, 1}}, {"centerstretch", {0.5f, 0}, {0.5f, 1}},
    {"rightstretch", {1, 0}, {1, 1}},
};

} // namespace

void ReadAnchorPreset(RectTransform& t, const Json& j) {
    if (j.is_array()) {
        glm::vec4 v{0.f};
        ReadJsonValue(j, v);
        t.anchorMin = {v.x, v.y};
        t.anchorMax = {v.z, v.w};
        return;
    }
    if (!j.is_string()) throw JsonError("\"anchors\" needs a preset name or [minX, minY, maxX, maxY]");
    std::string want;
    // "Top-Left" and "top_left" both become "topleft".
    for (char c : j.get<std::string>())
        if (c != '-' && c != '_' && c != ' ') want += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // With "topstretch" only x has different anchors (0 and 1), so sizeDelta.x is zeroed and the
    // height is kept.
    for (auto& p : kPresets)
        if (want == p.name) {
            t.anchorMin = p.min;
            t.anchorMax = p.max;
            // A stretched axis fills the parent unless a sizeDelta says otherwise.
            for (int i = 0; i < 2; ++i)
                if (p.min[i] != p.max[i]) t.sizeDelta[i] = 0.f;
            return;
        }
    throw JsonError("unknown anchor preset \"" + j.get<std::string>() + "\"");
}

namespace ui {

Frame CanvasFrame(const Canvas& canvas) {
    Frame f;
    f.canvasScale = canvas.ComputeScaleFactor();
    glm::vec2 size = canvas.canvasSize();
    // The canvas origin is its centre, which toScreen puts at the middle of the screen. At scale 2
    // on a 1920 by 1080 screen, local (100, 0) lands on pixel (1160, 540).
    f.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    f.toScreen = glm::translate(glm::mat4(1.f), glm::vec3(UIScreen::width() * 0.5f, UIScreen::height() * 0.5f, 0.f)) *
                 glm::scale(glm::mat4(1.f), glm::vec3(f.canvasScale, f.canvasScale, 1.f));
    return f;
}

Frame ChildFrame(const Frame& parent, GameObject& child, bool sync) {
    Frame f;
    f.canvasScale = parent.canvasScale;
    Transform& t = child.transform();
    glm::vec3 local = t.localPosition();
    if (auto* rt = child.GetComponent<RectTransform>()) {
        // A safe area owns these fields: they are rewritten on each call, even without `sync`, so
        // values set elsewhere do not last.
        if (child.GetComponent<SafeArea>()) {
            SafeArea::Anchors(rt->anchorMin, rt->anchorMax);
            rt->anchoredPosition = {0, 0};
            rt->sizeDelta = {0, 0};
        }
        glm::vec2 psize = parent.rect.size();
        // Example for one axis: a parent from -200 to 200, anchors 0 and 1, sizeDelta -20 and
        // pivot 0.5 give size 380 and reference point 0. The local rectangle then starts at -190,
        // leaving 10 units free on both sides.
        glm::vec2 size = psize * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
        glm::vec2 ref = parent.rect.min() + psize * (rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot);
        glm::vec2 pos = ref + rt->anchoredPosition;
        f.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
        local = {pos.x, pos.y, local.z};
        // Without `sync` the computed place is used for the matrix only and the Transform is left
        // alone.
        if (sync && t.localPosition() != local) t.setLocalPosition(local);
    } else {
        // An object without a RectTransform passes its parent's rectangle on, so children below it
        // still anchor to that.
        f.rect = parent.rect;
    }
    // Place, turn and size in one matrix (the rotation's columns, scaled, then the place) and one product with
    // the parent's: every UI object's frame is worked out again whenever it is asked for.
    glm::mat4 placed = glm::mat4_cast(t.localRotation());
    const glm::vec3 scale = t.localScale();
    placed[0] *= scale.x;
    placed[1] *= scale.y;
    placed[2] *= scale.z;
    placed[3] = glm::vec4(local, 1.f);
    // Only the x and y columns are scaled, not the place in column 3, so the object shrinks about
    // its pivot. Children inherit it through toScreen, and several such components multiply.
    for (auto& c : child.components())
        if (auto* vs = dynamic_cast<VisualScale*>(c.get()); vs && c->enabled()) {
            const float s = vs->visualScale();
            placed[0] *= s;
            placed[1] *= s;
        }
    f.toScreen = parent.toScreen * placed;
    return f;
}

Frame FrameOf(GameObject& object) {
    auto* canvas = object.GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) return CanvasFrame(*canvas);
    Frame parent;
    if (object.parent()) {
        parent = FrameOf(*object.parent());
    } else {
        // With neither parent nor root canvas, anchors contribute nothing and the size is just
        // sizeDelta.
        parent.rect = {0, 0, 0, 0};
    }
    return ChildFrame(parent, object, false);
}

bool IsAxisAligned(const glm::mat4& m) {
    const float eps = 1e-5f;
    // The sign tests matter: a half turn has zero off-diagonal terms too, but its diagonal is
    // negative.
    return std::fabs(m[0][1]) < eps && std::fabs(m[1][0]) < eps && std::fabs(m[0][2]) < eps &&
           std::fabs(m[1][2]) < eps && m[0][0] > 0 && m[1][1] > 0;
}

} // namespace ui

Rect RectTransform::rect() const { return ui::FrameOf(gameObject()).rect; }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    glm::vec2 psize{0.f};
    if (GameObject* p = gameObject().parent()) psize = ui::FrameOf(*p).rect.size();
    // Solves ChildFrame()'s size formula for sizeDelta: parent 400, anchors 0.25 and 0.75, wanted
    // size 300 gives 300 - 200 = 100. The result holds for the parent's present size; stretched
    // anchors still follow later changes.
    sizeDelta[i] = size - psize[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.f : 0.f;
    anchorMin[axis] = a;
    anchorMax[axis] = a;
    sizeDelta[axis] = size;
    // Measures from the edge to the pivot. For the right edge, inset 10, size 100 and pivot 0.5
    // give -10 - 50 = -60, so the rectangle spans -110 to -10 from that edge. The other axis is
    // untouched.
    anchoredPosition[axis] = end ? -inset - size * (1.f - pivot[axis]) : inset + size * pivot[axis];
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

glm::mat4 RectTransform::localToScreenMatrix() const { return ui::FrameOf(gameObject()).toScreen; }

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
    ui::Frame f = ui::FrameOf(gameObject());
    const Rect& r = f.rect;
    glm::vec2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(f.toScreen * glm::vec4(local[i], 0.f, 1.f));
}

glm::vec2 RectTransform::ScreenPosition() const {
    return glm::vec2(localToScreenMatrix() * glm::vec4(0.f, 0.f, 0.f, 1.f));
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& localPoint) const {
    glm::mat4 m = localToScreenMatrix();
    // The 2D part of the matrix: screen = A * local + b (z of the plane is 0).
    glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
    float det = glm::determinant(a);
    // A zero scale or an edge-on plane leaves nothing to invert; localPoint is then not written,
    // so callers must check the result first.
    if (std::fabs(det) < 1e-12f) return false;
    localPoint = glm::inverse(a) * (screenPoint - glm::vec2(m[3]));
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

Canvas* RectTransform::rootCanvas() const { return rootCanvasOf(gameObject()); }

} // namespace tw
