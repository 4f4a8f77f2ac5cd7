// A headless engine with a hidden window and the GL renderer, for tests that check drawn pixels. Skips the
// test when no display (or no suitable GL) is available, so plain runs without X pass.
#pragma once

#include "platform/core/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "support/EngineFixture.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

class GlFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WindowSettings settings;
        settings.hidden = true;
        settings.fitDisplay = false;
        settings.vsync = false;
        settings.width = width;
        settings.height = height;
        settings.gles = gles;
        std::string error;
        window = Window::Open(settings, &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        renderer = std::make_unique<GlRenderer>(*window, rendererSettings);
        engine->addModule(renderer.get());
    }
    void TearDown() override {
        if (renderer) engine->removeModule(renderer.get());
        EngineFixture::TearDown(); // destroys the scene while the GL context still lives
        renderer.reset();
        window.reset();
    }

    // One frame, then the frame's pixels.
    void frame() {
        step();
        ASSERT_TRUE(renderer->ReadPixels(pixels, shotWidth, shotHeight));
    }
    // The pixel at (x, y) in screen points: origin bottom left, y up.
    glm::vec4 pixel(float x, float y) const {
        int px = std::clamp(static_cast<int>(x), 0, shotWidth - 1);
        int py = std::clamp(shotHeight - 1 - static_cast<int>(y), 0, shotHeight - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(py) * shotWidth + px) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.f;
    }
    glm::vec4 pixel(const glm::vec3& screen) const { return pixel(screen.x, screen.y); }
    // Average of a square of pixels around a screen point.
    glm::vec4 area(const glm::vec3& screen, int radius = 2) const {
        glm::vec4 sum(0.f);
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx, ++n) sum += pixel(screen.x + dx, screen.y + dy);
        return sum / static_cast<float>(n);
    }
    static float luminance(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
    // With TILTWISE_TEST_SHOTS set to a folder, keeps the frame there as a PNG for looking at.
    void keep(const std::string& name) const {
        if (const char* dir = std::getenv("TILTWISE_TEST_SHOTS"))
            WritePng(std::string(dir) + "/" + name + ".png", pixels, shotWidth, shotHeight);
    }

    int width = 360, height = 640;
    bool gles = false;
    GlRendererSettings rendererSettings;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::vector<uint8_t> pixels;
    int shotWidth = 0, shotHeight = 0;
};

} // namespace tw::test
