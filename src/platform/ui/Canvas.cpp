/*
 * Keeps the screen size and safe area that layout reads, and a process-wide list of enabled
 * canvases. Canvases add and remove themselves through their enable, disable and destroy
 * callbacks, and DrawOrder filters and sorts that list afresh on each call. Scale, canvas size and
 * safe-area anchors are computed on demand from UIScreen, so its size must be set before they are
 * read.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
} // namespace

// The floor of 1 keeps later divisions by the size and the logarithms of the scale finite.
void UIScreen::Set(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

Rect UIScreen::safeArea() {
    if (customSafeArea_) return safeArea_;
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void UIScreen::SetSafeArea(const Rect& area) {
    safeArea_ = area;
    customSafeArea_ = true;
}

void UIScreen::FollowInsets(const ScreenInsets& insets) {
    // Dropping the custom area lets safeArea() track later size changes; a stored area is fixed
    // pixels and needs another call after Set.
    if (insets == ScreenInsets{}) {
        ClearSafeArea();
        return;
    }
    const float w = std::max(1, width_ - insets.left - insets.right);
    const float h = std::max(1, height_ - insets.top - insets.bottom);
    // Y counts up from the bottom edge: 1080x1920 with top 100 and bottom 40 gives {0, 40, 1080,
    // 1780}.
    SetSafeArea({static_cast<float>(insets.left), static_cast<float>(insets.bottom), w, h});
}

float Canvas::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    float sx = UIScreen::width() / referenceResolution.x;
    float sy = UIScreen::height() / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending in log space keeps the scale symmetric: halfway between 2x and 0.5x is 1x.
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // A 2160x1920 screen with a 1080x1920 reference has sx 2 and sy 1, so m = 0.5 gives about
    // 1.41.
    return std::exp2(std::log2(sx) * (1.f - m) + std::log2(sy) * m);
}

glm::vec2 Canvas::canvasSize() const {
    float s = ComputeScaleFactor();
    return {UIScreen::width() / s, UIScreen::height() / s};
}

bool Canvas::isRootCanvas() const {
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

bool Canvas::isShown() const {
    if (!isActiveAndEnabled()) return false;
    if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera) return worldCamera->isActiveAndEnabled();
    return true;
}

const std::vector<Canvas*>& Canvas::All() { return enabledCanvases(); }

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : enabledCanvases())
        if (c->isRootCanvas() && c->isShown()) out.push_back(c);
    // The sort must be stable, or canvases with equal orders could swap.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::OnEnable() {
    auto& list = enabledCanvases();
    // A repeated enable keeps the canvas's existing place.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    auto& list = enabledCanvases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The list holds raw pointers, so a destroyed canvas must leave it; erasing one already gone does
// nothing.
void Canvas::OnDestroy() { OnDisable(); }

void SafeArea::Anchors(glm::vec2& min, glm::vec2& max) {
    Rect a = UIScreen::safeArea();
    glm::vec2 screen{static_cast<float>(UIScreen::width()), static_cast<float>(UIScreen::height())};
    min = glm::clamp(a.min() / screen, glm::vec2(0.f), glm::vec2(1.f));
    max = glm::clamp(a.max() / screen, glm::vec2(0.f), glm::vec2(1.f));
}

} // namespace tw
