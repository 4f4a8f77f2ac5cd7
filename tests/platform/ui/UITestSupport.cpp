/*
 * Builds what the UI tests run on: a cached font, an atlas page drawn in code with its matching
 * JSON, and a fixture that resets the UI state around a test. The atlas goes from painted RGBA
 * pixels through PNG encoding into the loader, so it needs no image file. The UI system, the
 * screen and the sprite and font registries are process-wide, so SetUp puts them in a known state.
 * CaptureFrame stands apart and needs a current GL context.
 */
#include "UITestSupport.h"

#include "platform/ui/UIRegistration.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace tw::test {

std::shared_ptr<Font> TestFont() {
    static std::shared_ptr<Font> font = Font::FromFile(kTestFontPath);
    return font;
}

namespace {

constexpr int kPage = 256;

// Coverage of a shape at a pixel, 4x4 supersampled for smooth edges.
template <class Inside> float coverage(int x, int y, Inside inside) {
    int hits = 0;
    // Samples sit at 0.125, 0.375, 0.625 and 0.875 within the pixel on both axes, so the result
    // moves in steps of 1/16: 8 hits give 0.5.
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f)) ++hits;
    return hits / 16.f;
}

// Overwrites the pixel without blending and keeps the colour unmultiplied by alpha; a = 0.5 is
// stored as 128. Nothing checks bounds, so x and y must lie inside the page.
void paint(std::vector<uint8_t>& px, int x, int y, float a, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &px[(static_cast<size_t>(y) * kPage + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = static_cast<uint8_t>(std::lround(a * 255));
}

} // namespace

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // Appending keeps the output right however many chunks the encoder hands over.
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width, height, 4, rgba, width * 4);
    return out;
}

std::vector<uint8_t> TestAtlasPng() {
    // Painted and encoded on the first call; later calls copy the stored bytes.
    static const std::vector<uint8_t> png = [] {
        std::vector<uint8_t> px(static_cast<size_t>(kPage) * kPage * 4, 0);
        // Card: 0,0 96x96, corner radius 24, white.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                float a = coverage(x, y, [](float fx, float fy) {
                    // The clamp finds the nearest point of the inner 24..72 square, and the sample
                    // is inside when that point is within 24. At (0.125, 48) the distance is
                    // 23.875, inside; at (0.125, 0.125) it is about 33.8, outside.
                    float cx = std::clamp(fx, 24.f, 72.f), cy = std::clamp(fy, 24.f, 72.f);
                    return (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy) <= 24.f * 24.f;
                });
                paint(px, x, y, a, 255, 255, 255);
            }
        // Star: 100,0 96x96, gold: a five-pointed star polygon, outer radius 46, inner 19.
        std::vector<glm::vec2> star;
        for (int k = 0; k < 10; ++k) {
            // Ten vertices 36 degrees apart alternate between the outer and inner radius.
            // Subtracting the sine turns the angle into y-down rows, so k = 0 lands at (48, 4),
            // the top point.
            float a = 3.14159265f / 2 + k * 3.14159265f / 5;
            float r = k % 2 ? 19.f : 46.f;
            star.push_back({48.f + r * std::cos(a), 50.f - r * std::sin(a)});
        }
        // Even-odd test: each edge crossed to the right of the sample flips the result. The strict
        // comparison on both ends counts a shared vertex once and skips horizontal edges, which
        // also keeps the divisor from being zero.
        auto insideStar = [&star](float fx, float fy) {
            bool in = false;
            for (size_t i = 0, j = star.size() - 1; i < star.size(); j = i++)
                if ((star[i].y > fy) != (star[j].y > fy) &&
                    fx < (star[j].x - star[i].x) * (fy - star[i].y) / (star[j].y - star[i].y) + star[i].x)
                    in = !in;
            return in;
        };
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) paint(px, 100 + x, y, coverage(x, y, insideStar), 255, 200, 40);
        // Dot: 0,100 64x64, white circle.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float a = coverage(x, y, [](float fx, float fy) {
                    return (fx - 32) * (fx - 32) + (fy - 32) * (fy - 32) <= 31.f * 31.f;
                });
                paint(px, x, 100 + y, a, 255, 255, 255);
            }
        // Square: 100,100 32x32, opaque blue.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) paint(px, 100 + x, 100 + y, 1.f, 40, 90, 220);
        return EncodePng(px.data(), kPage, kPage);
    }();
    return png;
}

std::string TestAtlasJson() {
    // The rectangles repeat the positions painted in TestAtlasPng, so the two must change
    // together. The card's border of 30 takes in the whole 24-pixel corner curve.
    return R"({"page": "test_atlas.png", "sprites": [
        {"name": "card", "rect": [0, 0, 96, 96], "border": [30, 30, 30, 30]},
        {"name": "star", "rect": [100, 0, 96, 96], "pivot": [0.5, 0.5]},
        {"name": "dot", "rect": [0, 100, 64, 64]},
        {"name": "square", "rect": [100, 100, 32, 32], "pivot": [0, 1]}]})";
}

std::shared_ptr<SpriteAtlas> RegisterTestAtlas() {
    auto atlas = SpriteAtlas::Load("test_atlas", TestAtlasJson(),
                                   [](const std::string& file) -> std::optional<std::vector<uint8_t>> {
                                       // The name must match the "page" entry in the JSON; any
                                       // other file is reported as absent.
                                       if (file == "test_atlas.png") return TestAtlasPng();
                                       return std::nullopt;
                                   });
    SpriteAtlasRegistry::Add("test_atlas", atlas);
    return atlas;
}

void UIFixture::SetUp() {
    // The base goes first because the UI module is added to its engine below.
    EngineFixture::SetUp();
    RegisterUIComponents();
    UISystem::Main().reset();
    engine->addModule(&UISystem::Main());
    UIScreen::Set(1080, 1920);
    UIScreen::ClearSafeArea();
    SpriteAtlasRegistry::Clear();
    SetSpriteLookup(nullptr);
    FontRegistry::Clear();
    // A failed assertion leaves SetUp here, before a null font could be registered.
    ASSERT_TRUE(TestFont()) << "the test font is missing: " << kTestFontPath;
    FontRegistry::Add("DejaVuSans", TestFont());
}

void UIFixture::TearDown() {
    // The UI is reset while the engine is still up; the registries are emptied afterwards so the
    // next test inherits nothing.
    UISystem::Main().reset();
    EngineFixture::TearDown();
    SpriteAtlasRegistry::Clear();
    FontRegistry::Clear();
}

GameObject* UIFixture::make(const std::string& json) {
    return Template::Instantiate(Template::ParseText(json, "test template"));
}

glm::vec2 UIFixture::centre(GameObject* object) {
    glm::vec2 c[4];
    object->GetComponent<RectTransform>()->GetScreenCorners(c);
    // Relies on corners 0 and 2 being diagonal, which makes their average the centre even for a
    // rotated rectangle.
    return (c[0] + c[2]) * 0.5f;
}

void UIFixture::tap(GameObject* object) {
    // Taken once, so the release lands where the press did even if the press moves or scales the
    // object.
    glm::vec2 p = centre(object);
    press(p);
    step();
    release(p);
    step();
}

// The framebuffer has a colour buffer only, with no depth or stencil. drawFrame must set its own
// viewport and leave this framebuffer bound, since the pixels are read from it afterwards.
std::vector<uint8_t> CaptureFrame(int w, int h, const std::function<void()>& drawFrame) {
    GLuint fbo = 0, color = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    drawFrame();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &fbo);
    // GL returns the bottom row first, so output row 0 is copied from row h - 1.
    std::vector<uint8_t> rows(bottomUp.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * w * 4], w * 4, &rows[static_cast<size_t>(y) * w * 4]);
    return rows;
}

} // namespace tw::test
