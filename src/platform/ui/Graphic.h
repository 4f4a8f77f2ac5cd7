// The base of everything the UI draws (images, raw images, texts), and the shadow and outline effects that
// draw offset copies of a graphic beneath it.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITypes.h"

namespace tw {

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether touches stop here (and reach this object's handlers).
    bool raycastTarget = true;
    // A run-time multiplier over `color`, set by buttons and toggles for their pressed and on/off looks.
    Color tint = Color::White();

    template <class T> static void Fields(FieldTable<T>& f) {
        BaseField(f, "color", &Graphic::color);
        BaseField(f, "raycastTarget", &Graphic::raycastTarget);
    }

    // Emits this graphic's triangles in local units through the context.
    virtual void Populate(const UIDrawContext& ctx) = 0;
    // Whether a local point of its rectangle hits it.
    virtual bool Raycast(glm::vec2 localPoint, const Rect& rect) const { return rect.Contains(localPoint); }

    // The colour drawn: colour, tint and the group alpha.
    Color drawColor(const UIDrawContext& ctx) const;
    RectTransform* rectTransform() const { return gameObject().GetComponent<RectTransform>(); }
};

// Draws a copy of the graphic on its object, moved by `effectDistance` (local units), in `effectColor`
// (its alpha times the graphic's own).
class Shadow : public Component {
public:
    Color effectColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 effectDistance{2.f, -2.f};

    template <class T> static void Fields(FieldTable<T>& f) {
        BaseField(f, "effectColor", &Shadow::effectColor);
        BaseField(f, "effectDistance", &Shadow::effectDistance);
    }
    // The offsets of the copies, in local units.
    virtual std::vector<glm::vec2> offsets() const { return {effectDistance}; }
};

// Four copies around the graphic: a simple outline.
class Outline : public Shadow {
public:
    std::vector<glm::vec2> offsets() const override {
        glm::vec2 d = effectDistance;
        return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    }
};

} // namespace tw
