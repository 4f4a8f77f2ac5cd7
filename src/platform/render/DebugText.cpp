/*
 * Queues labels in one shared list until it is cleared, dropping those that could not show, and
 * measures text through `BitmapText`.
 */
#include "platform/render/DebugText.h"

#include "platform/render/BitmapText.h"

namespace tw {

void DebugText::Label(float x, float y, const std::string& text, float lineHeight, const glm::vec4& color) {
    if (text.empty() || lineHeight <= 0.f) return;
    items_.push_back({x, y, text, lineHeight, color});
}

float DebugText::Width(const std::string& text, float lineHeight) { return BitmapText::Measure(text, lineHeight).x; }

} // namespace tw
