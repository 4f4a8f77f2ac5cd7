// Immediate-mode GUI labels for diagnostics, drawn through Dear ImGui. The ImGui layer is an engine module
// that opens an ImGui frame within the components' GUI hooks when the first label of a frame asks for one, so
// a game that shows no label never builds ImGui's font atlas or its GL objects; without a window it runs ImGui
// with no backend (a null frame), so GUI code runs the same headless. GUI rectangles are pixels with the origin at
// the top left, y down.
#pragma once

#include "platform/render/QualitySettings.h"

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/UITypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

struct GUIStyleState {
    // Stretched over the label's rectangle when set.
    std::shared_ptr<Texture> background;
    Color textColor = Color::Black();
};

struct GUIStyle {
    GUIStyleState normal;
    // Pixels; 0 for the GUI's base size.
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
};

struct GUILabel {
    Rect rect;
    std::string text;
    GUIStyle style;
};

class GUI {
public:
    static void Label(const Rect& rect, const std::string& text, const GUIStyle& style);
    // The labels drawn in the current frame, in order.
    static const std::vector<GUILabel>& LabelsThisFrame();
    // A texture of w x h pixels, every one of them `color`.
    static std::shared_ptr<Texture> MakeTexture(int width, int height, const Color& color);
};

// The graphics quality level the game runs at (an index into names()).
class ImGuiLayer final : public EngineModule {
public:
    static ImGuiLayer& Main();

    void beginGUI() override;
    void endGUI() override;

    // From now on frames read the window through its platform backend and draw through the OpenGL3 backend; the
    // window's GL context must be current. Without a window (drawing off screen) only the OpenGL3 backend
    // runs and the display is the UI screen's size. False (with an error line) when a backend does not start.
    bool AttachWindow(void* nativeWindow, void* glContext, const char* glslVersion = "#version 330 core");
    void DetachWindow();
    bool attached() const { return attached_; }
    bool frameOpen() const { return frameOpen_; }
    // Opens this frame's ImGui frame if none is open yet; false outside the components' GUI hooks.
    bool OpenFrame();
    // Whether ImGui runs: its context exists and its font atlas is built.
    bool started() const;
    // The font labels use, rasterised at `pixelSize`; the registry's default font when never set.
    void SetFont(std::shared_ptr<Font> font, float pixelSize = 36.f);
    // Ends the ImGui context (tests, shutdown).
    void Shutdown();

private:
    void ensureContext();
    void rebuildFonts();
    bool attached_ = false;
    bool withWindow_ = false;
    bool frameOpen_ = false;
    bool guiPhase_ = false;
    bool fontsDirty_ = true;
    std::shared_ptr<Font> font_;
    float fontPixels_ = 36.f;
};

} // namespace tw
