/*
 * Runs the parts of a frame common to every renderer and leaves the drawing itself to virtual
 * hooks. render() counts the frame and draws the cameras, endGUI() draws the overlays over them,
 * and endFrame() takes a due screenshot before presenting. The calls must come in that order,
 * because the screenshot reads what the earlier two drew. The newest renderer is the current one,
 * and its size is mirrored in Screen.
 */
#include "platform/render/Renderer.h"

#include "platform/core/World.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugText.h"
#include "platform/render/Screen.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace tw {

Renderer::Renderer() { current_ = this; }

Renderer::~Renderer() {
    // An older renderer destroyed after a newer one was made must not reset the newer one's screen
    // state.
    if (current_ != this) return;
    current_ = nullptr;
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight, 96.f);
    Screen::SetSafeInsets({});
}

void Renderer::setSize(int width, int height, float dpi) {
    width_ = width;
    height_ = height;
    Screen::SetSize(width, height, dpi);
}

void Renderer::addOverlay(RenderOverlay* overlay, int order) {
    if (!overlay) return;
    // Adding an overlay again moves it: the old entry goes, and a new sequence number puts it last
    // among equal orders.
    removeOverlay(overlay);
    overlayEntries_.push_back({overlay, order, overlaySequence_++});
    // std::sort is not stable, so the sequence number settles ties.
    std::sort(overlayEntries_.begin(), overlayEntries_.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    overlayOrder_.clear();
    for (auto& e : overlayEntries_) overlayOrder_.push_back(e.overlay);
}

void Renderer::removeOverlay(RenderOverlay* overlay) {
    overlayEntries_.erase(std::remove_if(overlayEntries_.begin(), overlayEntries_.end(),
                                         [overlay](const OverlayEntry& e) { return e.overlay == overlay; }),
                          overlayEntries_.end());
    overlayOrder_.erase(std::remove(overlayOrder_.begin(), overlayOrder_.end(), overlay), overlayOrder_.end());
}

void Renderer::requestScreenshot(const std::string& path, int frame) {
    screenshotPath_ = path;
    screenshotFrame_ = frame;
    screenshotTaken_ = false;
}

void Renderer::render() {
    ++frameCount_;
    beginFrame();
    if (scenesCovered_) return;
    for (Camera* camera : Camera::DrawingOrder()) renderCamera(*camera);
}

void Renderer::endGUI() {
    prepareOverlays();
    // A copy: an overlay may remove itself while drawing.
    std::vector<RenderOverlay*> list = overlayOrder_;
    for (RenderOverlay* o : list) {
        // An overlay drawn earlier in this pass may have removed this one, so the copied pointer
        // is looked up before it is used.
        if (std::find(overlayOrder_.begin(), overlayOrder_.end(), o) == overlayOrder_.end()) continue;
        World::Guard("overlay", [&] { o->DrawOverlay(width_, height_); });
        prepareOverlays();
    }
    finishOverlays();
    DebugText::Clear();
}

void Renderer::endFrame() {
    // With >=, a request for a frame already past is taken at the next endFrame().
    if (!screenshotPath_.empty() && frameCount_ >= screenshotFrame_) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!ReadPixels(rgba, w, h)) {
            Log::Error("Screenshot needs a window with a GL context; not written: " + screenshotPath_);
        } else if (WritePng(screenshotPath_, rgba, w, h)) {
            Log::Info("Screenshot of frame " + std::to_string(frameCount_) + " written: " + screenshotPath_);
            screenshotTaken_ = true;
        }
        // Cleared on failure too, so a request gets one attempt instead of one every frame.
        screenshotPath_.clear();
    }
    present();
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // The cast widens the product before it can overflow int; 540x960 needs 2,073,600 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error("Screenshot has no pixels; not written: " + path);
        return false;
    }
    std::vector<uint8_t> png;
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4) || png.empty()) {
        Log::Error("Could not encode the screenshot as PNG: " + path);
        return false;
    }
    std::string error;
    if (!files::WriteAtomic(path, png, &error)) {
        Log::Error("Could not write the screenshot " + path + ": " + error);
        return false;
    }
    return true;
}

} // namespace tw
