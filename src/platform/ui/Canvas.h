// The root of a UI tree and its helpers: the screen the UI is laid out for, the canvas (scaling from a
// reference resolution, drawing order, the camera it draws through), groups that fade or lock a subtree,
// rectangles that clip their children, and the safe-area fitter.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Screen.h"
#include "platform/ui/UITypes.h"

#include <vector>

namespace tw {

// The size of the screen the UI is laid out for, in pixels, and its safe area (the part not covered by
// notches and rounded corners). Set by the renderer each frame, by tests directly.
class UIScreen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void Set(int width, int height);
    // The whole screen unless a safe area was set.
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea() { customSafeArea_ = false; }
    // The safe area of the current size less the screen's covered edges (the whole screen without any).
    static void FollowInsets(const ScreenInsets& insets);

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline Rect safeArea_{};
    static inline bool customSafeArea_ = false;
};

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera a screen-space-camera canvas draws through; while that camera is inactive the canvas is
    // neither drawn nor touchable. With no camera it draws as an overlay.
    Ref<Component> worldCamera;
    // Canvases draw in ascending order; equal orders keep the order they were enabled in.
    int sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.f, 1920.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, between them a logarithmic blend.
    float matchWidthOrHeight = 0.5f;
    // Used by the constant-pixel-size mode.
    float scaleFactor = 1.f;

    template <class T> static void Fields(FieldTable<T>& f);

    // Screen pixels per canvas unit on the current screen.
    float ComputeScaleFactor() const;
    // The canvas rectangle in canvas units.
    glm::vec2 canvasSize() const;
    // Not inside another canvas.
    bool isRootCanvas() const;
    // Whether it is drawn and takes touches this frame.
    bool isShown() const;

    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& All();
    // Root canvases that are shown, sorted for drawing.
    static std::vector<Canvas*> DrawOrder();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Fades a subtree and decides whether it takes touches.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Start afresh instead of combining with groups above.
    bool ignoreParentGroups = false;

    template <class T> static void Fields(FieldTable<T>& f) {
        BaseField(f, "alpha", &CanvasGroup::alpha);
        BaseField(f, "interactable", &CanvasGroup::interactable);
        BaseField(f, "blocksRaycasts", &CanvasGroup::blocksRaycasts);
        BaseField(f, "ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

// Clips what its children draw, and where they can be touched, to its rectangle.
class RectMask2D : public Component {
public:
    template <class T> static void Fields(FieldTable<T>&) {}
};

// Keeps its rectangle on the screen's safe area. Put it on a full-screen child of the root canvas.
class SafeArea : public Component {
public:
    template <class T> static void Fields(FieldTable<T>&) {}
    // The anchors that cover the safe area of the current screen.
    static void Anchors(glm::vec2& min, glm::vec2& max);
};

template <class T> void Canvas::Fields(FieldTable<T>& f) {
    f.custom("renderMode", [](T& c, const Json& j, const BindContext&) {
        c.renderMode = ReadEnumName<RenderMode>(j,
                                                {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                 {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}},
                                                "render mode");
    });
    f.custom("uiScaleMode", [](T& c, const Json& j, const BindContext&) {
        c.uiScaleMode = ReadEnumName<ScaleMode>(j,
                                                {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                                 {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}},
                                                "scale mode");
    });
    f.custom("screenMatchMode", [](T& c, const Json& j, const BindContext&) {
        c.screenMatchMode = ReadEnumName<ScreenMatchMode>(j,
                                                          {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                           {"Expand", ScreenMatchMode::Expand},
                                                           {"Shrink", ScreenMatchMode::Shrink}},
                                                          "screen match mode");
    });
    BaseField(f, "worldCamera", &Canvas::worldCamera);
    BaseField(f, "sortingOrder", &Canvas::sortingOrder);
    BaseField(f, "referenceResolution", &Canvas::referenceResolution);
    BaseField(f, "matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    BaseField(f, "scaleFactor", &Canvas::scaleFactor);
}

} // namespace tw
