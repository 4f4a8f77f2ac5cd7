// Immediate on-screen text for diagnostics, in the built-in bitmap font (platform/render/BitmapText.h).
// Call `Label` from a component's OnGUI; the GL renderer draws this frame's labels on top of everything at the
// end of the GUI phase and forgets them. Positions are GUI pixels: origin at the top left, y down.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace tw {

class DebugText {
public:
    struct Item {
        float x, y;
        std::string text;
        float lineHeight;
        glm::vec4 color;
    };

    // The text's top left at (x, y); lines `lineHeight` pixels apart; a soft dark shadow keeps it readable.
    static void Label(float x, float y, const std::string& text, float lineHeight,
                      const glm::vec4& color = glm::vec4(1.f));
    // Width in pixels of the widest line.
    static float Width(const std::string& text, float lineHeight);

    static const std::vector<Item>& Queued() { return items_; }
    static void Clear() { items_.clear(); }

private:
    static inline std::vector<Item> items_;
};

} // namespace tw
