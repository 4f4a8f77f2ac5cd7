/*
 * Draws immediate-mode text labels on top of the screen through Dear ImGui and records them for
 * each frame. beginGUI opens a phase in which the first label lazily starts an ImGui frame, and
 * endGUI renders and closes it, so a phase without labels costs no ImGui frame. Labels are
 * recorded even when nothing can be drawn, and without a window the frame still runs but no GL
 * calls are made. The layer is a single shared object that owns the font choice and tracks which
 * backends are running.
 */
#include "platform/ui/GUI.h"

#include "platform/log/Log.h"
#include "platform/tasks/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRendererGL.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace tw {

namespace {

// The labels belong to one frame number; -1 stands for none yet.
struct LabelFrame {
    int64_t frame = -1;
    std::vector<GUILabel> labels;
};
LabelFrame& labelFrame() {
    static LabelFrame f;
    return f;
}

// Unpacked and repacked through ImGui's macro, because ImGui's channel order is a build setting.
ImU32 toImColor(const Color& c) {
    uint32_t p = c.rgba8();
    return IM_COL32(p & 255, (p >> 8) & 255, (p >> 16) & 255, p >> 24);
}

} // namespace

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
    LabelFrame& lf = labelFrame();
    // The first label of a new frame drops the old ones, even if beginGUI was not called.
    if (lf.frame != Time::frameCount()) {
        lf.frame = Time::frameCount();
        lf.labels.clear();
    }
    lf.labels.push_back({rect, text, style});

    ImGuiLayer& layer = ImGuiLayer::Main();
    if (!layer.OpenFrame()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImVec2 lo(rect.x, rect.y), hi(rect.x + rect.width, rect.y + rect.height);
    // Uploading the background needs a GL context, so it is skipped when no backend is attached.
    if (style.normal.background && layer.attached()) {
        auto id = static_cast<intptr_t>(UIRendererGL::EnsureTexture(*style.normal.background));
        // The GL copy keeps the bottom row first.
        dl->AddImage(reinterpret_cast<ImTextureID>(id), lo, hi, ImVec2(0, 1), ImVec2(1, 0));
    }
    ImFont* font = ImGui::GetFont();
    float size = style.fontSize > 0 ? static_cast<float>(style.fontSize) : font->FontSize;
    float wrap = style.wordWrap ? rect.width : 0.f;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str(), text.c_str() + text.size());
    // The alignment factor shares out the leftover space: in a rect at x = 100, 200 wide, text 50
    // wide with factor 0.5 starts at 175. The vertical factor is inverted because y grows
    // downwards here. Text larger than the rect is cut by the clip below.
    ImVec2 pos(rect.x + (rect.width - extent.x) * AnchorX(style.alignment),
               rect.y + (rect.height - extent.y) * (1.f - AnchorY(style.alignment)));
    ImVec4 clip(lo.x, lo.y, hi.x, hi.y);
    dl->AddText(font, size, pos, toImColor(style.normal.textColor), text.c_str(), text.c_str() + text.size(), wrap,
                &clip);
}

const std::vector<GUILabel>& GUI::LabelsThisFrame() {
    LabelFrame& lf = labelFrame();
    // Without this check, a frame with no labels would return those of an earlier one.
    if (lf.frame != Time::frameCount()) {
        lf.frame = Time::frameCount();
        lf.labels.clear();
    }
    return lf.labels;
}

std::shared_ptr<Texture> GUI::MakeTexture(int width, int height, const Color& color) {
    // Sizes below 1 become 1, so there is at least one pixel to colour.
    auto t = std::make_shared<Texture>(std::max(width, 1), std::max(height, 1));
    uint32_t p = color.rgba8();
    auto& px = t->mutablePixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        px[i] = p & 255;
        px[i + 1] = (p >> 8) & 255;
        px[i + 2] = (p >> 16) & 255;
        px[i + 3] = p >> 24;
    }
    return t;
}

ImGuiLayer& ImGuiLayer::Main() {
    static ImGuiLayer layer;
    return layer;
}

void ImGuiLayer::ensureContext() {
    // A context that already exists is used as it is, with its own settings.
    if (ImGui::GetCurrentContext()) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No settings or log files: the overlay has no windows to remember.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    fontsDirty_ = true;
}

void ImGuiLayer::SetFont(std::shared_ptr<Font> font, float pixelSize) {
    font_ = std::move(font);
    fontPixels_ = pixelSize > 0 ? pixelSize : 36.f;
    // Only marked here; the atlas is rebuilt at the next OpenFrame, before ImGui's frame starts,
    // as it must not change during one.
    fontsDirty_ = true;
}

void ImGuiLayer::rebuildFonts() {
    ImGuiIO& io = ImGui::GetIO();
    if (!font_) font_ = FontRegistry::Default();
    io.Fonts->Clear();
    if (font_ && !font_->data().empty()) {
        ImFontConfig cfg;
        // The bytes belong to the font object, which this layer keeps alive.
        cfg.FontDataOwnedByAtlas = false;
        io.Fonts->AddFontFromMemoryTTF(const_cast<uint8_t*>(font_->data().data()),
                                       static_cast<int>(font_->data().size()), fontPixels_, &cfg,
                                       io.Fonts->GetGlyphRangesDefault());
    } else {
        io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels is what builds the atlas. ImGui needs that before a frame even when
    // nothing is uploaded.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (attached_) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    fontsDirty_ = false;
}

// A null window attaches only the GL backend, and the display size then comes from UIScreen. An
// earlier attachment is ended first.
bool ImGuiLayer::AttachWindow(void* sdlWindow, void* glContext, const char* glslVersion) {
    ensureContext();
    if (attached_) DetachWindow();
    if (glContext && SDL_GL_GetCurrentContext() != glContext) {
        Log::Error("ImGui: the window's GL context is not current");
        return false;
    }
    if (sdlWindow && !ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(sdlWindow), glContext)) {
        Log::Error("ImGui: the SDL2 backend did not start");
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
        // Undoes the SDL half, so a failed attach leaves no backend running.
        if (sdlWindow) ImGui_ImplSDL2_Shutdown();
        Log::Error("ImGui: the OpenGL3 backend did not start");
        return false;
    }
    attached_ = true;
    withWindow_ = sdlWindow != nullptr;
    fontsDirty_ = true;
    return true;
}

void ImGuiLayer::DetachWindow() {
    if (!attached_) return;
    // An open frame is ended without drawing, before its backends go away.
    if (frameOpen_) {
        ImGui::EndFrame();
        frameOpen_ = false;
    }
    ImGui_ImplOpenGL3_Shutdown();
    if (withWindow_) ImGui_ImplSDL2_Shutdown();
    attached_ = false;
    withWindow_ = false;
}

void ImGuiLayer::Shutdown() {
    DetachWindow();
    if (ImGui::GetCurrentContext()) {
        // Reached with a frame open only if no backend was attached, as DetachWindow has closed it
        // otherwise. The font is released after the context, because the atlas refers to its
        // bytes.
        if (frameOpen_) ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    frameOpen_ = false;
    guiPhase_ = false;
    font_.reset();
    fontsDirty_ = true;
}

void ImGuiLayer::beginGUI() {
    labelFrame().frame = Time::frameCount();
    // Cleared even when the frame number is unchanged, so a second phase in one frame starts with
    // an empty record.
    labelFrame().labels.clear();
    guiPhase_ = true;
}

bool ImGuiLayer::OpenFrame() {
    if (frameOpen_) return true;
    if (!guiPhase_) return false;
    ensureContext();
    // The second test catches a font registered after the built-in one was chosen. The rebuild
    // then sets font_, so it does not repeat every frame.
    if (fontsDirty_ || (!font_ && FontRegistry::Default())) rebuildFonts();
    ImGuiIO& io = ImGui::GetIO();
    if (attached_) ImGui_ImplOpenGL3_NewFrame();
    if (withWindow_)
        ImGui_ImplSDL2_NewFrame();
    else
        io.DisplaySize = ImVec2(static_cast<float>(UIScreen::width()), static_cast<float>(UIScreen::height()));
    // ImGui requires a time step above zero, which a paused or first frame might not give.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    ImGui::NewFrame();
    frameOpen_ = true;
    return true;
}

bool ImGuiLayer::started() const { return ImGui::GetCurrentContext() && ImGui::GetIO().Fonts->IsBuilt(); }

void ImGuiLayer::endGUI() {
    // Closed before rendering, so a label made after this point is recorded but cannot open a new
    // frame.
    guiPhase_ = false;
    if (!frameOpen_) return;
    ImGui::Render();
    frameOpen_ = false;
    if (attached_) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace tw
