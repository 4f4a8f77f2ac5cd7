/*
 * Turns text into rectangles with stb_easy_font, scales them from font units to pixels and
 * rasterises them on the CPU into a texture's pixels. `Measure` and `Draw` use the same layout,
 * and `Bake` chains them: measure, allocate, tint, draw. `Draw` first gathers the coverage of all
 * strokes in one buffer and blends once at the end, so overlapping strokes of translucent text do
 * not darken where they meet.
 */
#include "platform/render/BitmapText.h"

#include <stb/stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw::BitmapText {

namespace {

// The font's own units: a line is 12 units, a capital about 7 units high.
constexpr float kLineUnits = 12.f;

struct Quad {
    float x0, y0, x1, y1;
};

std::vector<Quad> layout(const std::string& text) {
    std::string printable;
    for (char c : text) printable += (c == '\n' || (c >= 32 && c < 127)) ? c : '?';
    // Room grows with the text, 300 bytes a character, and the extra 64 keep the buffer non-empty
    // for empty text; ten characters get 3064 bytes.
    std::vector<char> buffer(printable.size() * 300 + 64);
    int quads = stb_easy_font_print(0, 0, printable.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    std::vector<Quad> out;
    out.reserve(quads);
    // Four vertices a quad: x, y, z floats then 4 colour bytes.
    const size_t stride = 16;
    for (int q = 0; q < quads; ++q) {
        // Taking the minimum and maximum of the corners makes the result independent of the vertex
        // order.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int v = 0; v < 4; ++v) {
            const float* p = reinterpret_cast<const float*>(buffer.data() + (q * 4 + v) * stride);
            for (int i = 0; i < 2; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        }
        out.push_back({lo[0], lo[1], hi[0], hi[1]});
    }
    return out;
}

} // namespace

// The width is the rightmost stroke edge, so trailing spaces add nothing. The height counts
// newlines, not strokes: "a\nb" at a line height of 24 is 48 high, and empty text is still one
// line high.
glm::vec2 Measure(const std::string& text, float lineHeight) {
    float scale = lineHeight / kLineUnits;
    float right = 0.f;
    for (const Quad& q : layout(text)) right = std::max(right, q.x1);
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return {right * scale, lines * lineHeight};
}

void Draw(Texture& target, float x, float y, const std::string& text, float lineHeight, const glm::vec4& color) {
    const int w = target.width(), h = target.height();
    if (w <= 0 || h <= 0 || text.empty()) return;
    const float scale = lineHeight / kLineUnits;
    // Each stroke is drawn a little fatter as a capsule (a box with its short sides rounded), and strokes join
    // by taking the larger coverage: the font's stair-stepped diagonals run together into smooth, rounded
    // letters instead of blocks.
    const float grow = 0.22f * scale;
    std::vector<float> coverage(static_cast<size_t>(w) * h, 0.f);
    for (const Quad& q : layout(text)) {
        float x0 = x + q.x0 * scale - grow, x1 = x + q.x1 * scale + grow;
        float y0 = y + q.y0 * scale - grow, y1 = y + q.y1 * scale + grow;
        float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
        float radius = std::min(hx, hy);
        // The box is widened by a pixel so the soft edge is not cut off, then clipped to the
        // texture; a stroke wholly outside gives an empty range.
        int px0 = std::max(0, static_cast<int>(std::floor(x0 - 1))),
            px1 = std::min(w - 1, static_cast<int>(std::ceil(x1 + 1)));
        int py0 = std::max(0, static_cast<int>(std::floor(y0 - 1))),
            py1 = std::min(h - 1, static_cast<int>(std::ceil(y1 + 1)));
        for (int py = py0; py <= py1; ++py)
            for (int px = px0; px <= px1; ++px) {
                // Signed distance from the pixel's centre to the capsule, negative inside. For
                // half sizes 1 and 5 the radius is 1 and the inner core is 0 by 4, which makes the
                // short ends half circles. Coverage is 0.5 on the outline, 1 from half a pixel
                // inside and 0 from half a pixel outside.
                float dx = std::abs(px + 0.5f - cx) - (hx - radius), dy = std::abs(py + 0.5f - cy) - (hy - radius);
                float distance =
                    std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f) - radius;
                float c = std::clamp(0.5f - distance, 0.f, 1.f);
                float& cell = coverage[static_cast<size_t>(py) * w + px];
                cell = std::max(cell, c);
            }
    }
    auto& pixels = target.mutablePixels();
    for (size_t i = 0; i < coverage.size(); ++i) {
        float a = std::min(1.f, coverage[i]) * color.a;
        if (a <= 0.f) continue;
        uint8_t* p = &pixels[i * 4];
        float dstA = p[3] / 255.f;
        // Source-over blending with colour not premultiplied by alpha, hence the division by
        // `outA`. At `a` = 0.5 over a transparent pixel, `outA` is 0.5 and the colour is purely
        // the text's; over an opaque one it is an even mix.
        float outA = a + dstA * (1.f - a);
        for (int c = 0; c < 3; ++c) {
            float src = color[c] * 255.f, dst = p[c];
            float v = outA > 0.f ? (src * a + dst * dstA * (1.f - a)) / outA : 0.f;
            p[c] = static_cast<uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f);
        }
        p[3] = static_cast<uint8_t>(std::clamp(outA * 255.f, 0.f, 255.f) + 0.5f);
    }
}

std::shared_ptr<Texture> Bake(const std::string& text, float lineHeight, const glm::vec4& color, int padding) {
    glm::vec2 size = Measure(text, lineHeight);
    // The padding also takes up the growth of the strokes, which `Measure` leaves out. A text of
    // 30.2 by 24 with padding 2 gets a texture of 35 by 28.
    int w = static_cast<int>(std::ceil(size.x)) + 2 * padding, h = static_cast<int>(std::ceil(size.y)) + 2 * padding;
    auto t = std::make_shared<Texture>(std::max(1, w), std::max(1, h));
    auto& px = t->mutablePixels();
    // Transparent, but of the text's colour, so filtered edges do not darken.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i + 3] = 0;
        px[i] = static_cast<uint8_t>(std::clamp(color.r, 0.f, 1.f) * 255.f);
        px[i + 1] = static_cast<uint8_t>(std::clamp(color.g, 0.f, 1.f) * 255.f);
        px[i + 2] = static_cast<uint8_t>(std::clamp(color.b, 0.f, 1.f) * 255.f);
    }
    Draw(*t, static_cast<float>(padding), static_cast<float>(padding), text, lineHeight, color);
    t->setName("text:" + text);
    return t;
}

} // namespace tw::BitmapText
