// The rectangle of a UI object: anchors in its parent's rectangle, a pivot, a position and a size, in canvas
// units. Layout is computed on demand from the parent chain, so it is always current; the UI pass also writes
// the resulting position into the object's Transform. Rotation and scale come from the Transform itself.
//
// Screen points are pixels with the origin at the bottom left, y up.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UITypes.h"

#include <glm/glm.hpp>

namespace tw {

class Canvas;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    // Template fields: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, and "anchors": a preset name
    // ("stretch", "top-left", "top", "top-right", "left", "center", "right", "bottom-left", "bottom",
    // "bottom-right", "top-stretch", "bottom-stretch", "left-stretch", "right-stretch", "middle-stretch",
    // "center-stretch") or [minX, minY, maxX, maxY]; a preset's stretched axes fill the parent (sizeDelta 0)
    // unless "sizeDelta" is given too. "size" is [w, h] around the current anchors.
    template <class T> static void Fields(FieldTable<T>& f);

    // The rectangle in this object's own space, the pivot at the origin.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }

    // Makes the rectangle `size` long along the axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, `inset` from it, `size` long along that edge's axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent.
    void Stretch();

    // Local (canvas units) to screen pixels.
    glm::mat4 localToScreenMatrix() const;
    // Corners on screen: bottom left, top left, top right, bottom right.
    void GetScreenCorners(glm::vec2 out[4]) const;
    // The pivot on screen.
    glm::vec2 ScreenPosition() const;
    // The local point under a screen point (in the rectangle's plane); false when the plane is edge-on.
    bool ScreenPointToLocalPoint(glm::vec2 screenPoint, glm::vec2& localPoint) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // The canvas at the root of this object's UI tree, if any.
    Canvas* rootCanvas() const;
};

// Something on a UI object that scales what is drawn about the pivot without touching the Transform (the
// press animation of a button), so that animators keep the Transform's scale.
class VisualScale {
public:
    virtual ~VisualScale() = default;
    virtual float visualScale() const = 0;
};

namespace ui {

// A UI object's rectangle and where it is on screen.
struct Frame {
    Rect rect;               // local, pivot at the origin
    glm::mat4 toScreen{1.f}; // local canvas units to screen pixels
    float canvasScale = 1.f; // screen pixels per canvas unit of the root canvas
};

// The frame of a root canvas for the current screen size.
Frame CanvasFrame(const Canvas& canvas);
// One step down the tree. With `sync`, the computed position is written into the child's Transform.
Frame ChildFrame(const Frame& parent, GameObject& child, bool sync);
// The frame of any object, walking up to its root canvas.
Frame FrameOf(GameObject& object);
// True when the matrix only scales and moves (no rotation), so drawing may snap to whole pixels.
bool IsAxisAligned(const glm::mat4& m);

} // namespace ui

// Sets anchors from a preset name or [minX, minY, maxX, maxY].
void ReadAnchorPreset(RectTransform& t, const Json& j);

template <class T> void RectTransform::Fields(FieldTable<T>& f) {
    BaseField(f, "anchorMin", &RectTransform::anchorMin);
    BaseField(f, "anchorMax", &RectTransform::anchorMax);
    BaseField(f, "pivot", &RectTransform::pivot);
    BaseField(f, "anchoredPosition", &RectTransform::anchoredPosition);
    BaseField(f, "sizeDelta", &RectTransform::sizeDelta);
    f.custom("anchors", [](T& t, const Json& j, const BindContext&) { ReadAnchorPreset(t, j); });
    f.custom("size", [](T& t, const Json& j, const BindContext&) {
        glm::vec2 s{0.f};
        ReadJsonValue(j, s);
        t.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.x);
        t.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.y);
    });
}

} // namespace tw
