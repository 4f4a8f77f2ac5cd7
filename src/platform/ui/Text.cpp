/*
 * Lays out a string as placed glyphs and draws them as textured quads, with an optional caret. The
 * text is decoded, each character gets a font, and lines are broken and measured at a candidate
 * size; the layout then settles the size, drops lines that do not fit if asked to, and aligns the
 * rest. Drawing recomputes that layout from the frame's rectangle and canvas scale. The preferred
 * sizes share the line breaking but use the plain font size, without best fit or the legible
 * minimum.
 */
#include "platform/ui/Text.h"

#include "platform/core/GameObject.h"
#include "platform/core/Utf8.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Characters in these ranges allow a line break beside them without a space.
bool isCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// Includes the ideographic space U+3000. The no-break space is left out, so it does not offer a
// break.
bool isSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Two parallel arrays, one font for each code point. The font pointers own nothing, so the fonts
// must outlive the result.
struct Shaped {
    std::u32string cps;
    std::vector<Font*> fonts;
};

// Picks for every character its own font, or the first loaded font that has it.
Shaped shape(const std::string& text, Font* primary) {
    Shaped s;
    s.cps = DecodeUtf8(text);
    s.fonts.resize(s.cps.size(), primary);
    std::vector<std::shared_ptr<Font>> others;
    bool othersLoaded = false;
    for (size_t i = 0; i < s.cps.size(); ++i) {
        uint32_t c = s.cps[i];
        // A character that no font has keeps the primary font.
        if (c == '\n' || primary->HasGlyph(c)) continue;
        // The registry is asked only once a glyph is missing, so text the primary font covers
        // skips that cost.
        if (!othersLoaded) {
            others = FontRegistry::All();
            othersLoaded = true;
        }
        for (auto& f : others)
            if (f.get() != primary && f->HasGlyph(c)) {
                s.fonts[i] = f.get();
                break;
            }
    }
    return s;
}

struct LineSpan {
    size_t begin, end;
    float width;
};

// Includes kerning against the previous character, but only within one font. Measuring and glyph
// placement both add up this value, so line widths agree with the drawn positions.
float advanceOf(const Shaped& s, size_t i, float size) {
    float a = s.fonts[i]->advance(s.cps[i], size);
    if (i > 0 && s.fonts[i - 1] == s.fonts[i] && s.cps[i - 1] != '\n')
        a += s.fonts[i]->kerning(s.cps[i - 1], s.cps[i], size);
    return a;
}

// Trailing spaces are left out, so they do not shift centred or right-aligned lines.
float measure(const Shaped& s, size_t begin, size_t end, float size) {
    while (end > begin && isSpace(s.cps[end - 1])) --end;
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += advanceOf(s, i, size);
    return w;
}

// Greedy line breaking; a wrap width of 0 leaves only the explicit newlines. With characters 10
// wide and a limit of 50, "ab cde" overflows at "e": the line ends after the space with width 20,
// and "cd" carries over as 20 before "e" is added.
std::vector<LineSpan> breakLines(const Shaped& s, float size, float wrapWidth) {
    std::vector<LineSpan> lines;
    const size_t n = s.cps.size();
    size_t start = 0, lastBreak = 0;
    float width = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s.cps[i];
        if (c == '\n') {
            lines.push_back({start, i, measure(s, start, i, size)});
            start = i + 1;
            lastBreak = start;
            width = 0;
            continue;
        }
        float a = advanceOf(s, i, size);
        // Spaces may hang past the edge and do not cause a break themselves. Requiring i > start
        // puts at least one character on a line, however narrow the rectangle, so the loop always
        // advances.
        if (wrapWidth > 0 && i > start && !isSpace(c) && width + a > wrapWidth + 1e-3f) {
            size_t end = i;
            // Goes back to the last break opportunity, unless a CJK character on either side
            // allows a break right here. A word longer than the line has no such opportunity and
            // is cut at this character.
            if (!isCjk(c) && !isCjk(s.cps[i - 1]) && lastBreak > start) end = lastBreak;
            lines.push_back({start, end, measure(s, start, end, size)});
            start = end;
            while (start < i && isSpace(s.cps[start])) ++start;
            lastBreak = start;
            width = measure(s, start, i, size);
        }
        width += a;
        if (isSpace(c) || isCjk(c)) lastBreak = i + 1;
    }
    // Added even when empty, so empty text has one line and text ending in a newline has an extra
    // one.
    lines.push_back({start, n, measure(s, start, n, size)});
    return lines;
}

} // namespace

std::shared_ptr<Font> Text::resolvedFont() const { return font ? font : FontRegistry::Default(); }

// Gives 12 pixels up to 160 dpi and grows in proportion above that: 24 at 320 dpi.
float Text::MinLegiblePixels() {
    constexpr float kPixels = 12.f, kDensityIndependentDpi = 160.f;
    return kPixels * std::max(1.f, Screen::dpi() / kDensityIndependentDpi);
}

Text::Layout Text::ComputeLayout(const Rect& rect) const {
    float pixelsPerUnit = 0.f;
    // Without a canvas on this object or a parent the scale stays 0, which switches the legible
    // minimum off.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) {
            pixelsPerUnit = ui::FrameOf(const_cast<GameObject&>(gameObject())).canvasScale;
            break;
        }
    return ComputeLayout(rect, pixelsPerUnit);
}

Text::Layout Text::ComputeLayout(const Rect& rect, float pixelsPerUnit) const {
    Layout out;
    auto f = resolvedFont();
    if (!f || fontSize <= 0) return out;
    Shaped s = shape(text, f.get());
    bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    // Converts pixels to layout units: 24 pixels at a scale of 2 are 12 units.
    const float legible = pixelsPerUnit > 0.f ? MinLegiblePixels() / pixelsPerUnit : 0.f;

    float size = std::max(fontSize, legible);
    auto linesFor = [&](float sz) { return breakLines(s, sz, wrap ? std::max(rect.width, 0.f) : 0.f); };
    auto blockHeight = [&](float sz, size_t count) {
        // The last line counts only its ascent and descent, the latter being negative. Three lines
        // with line height 20, spacing 1, ascent 15 and descent -5 need 2 * 20 + 15 + 5 = 60.
        return (count ? count - 1 : 0) * f->lineHeight(sz) * lineSpacing + f->ascent(sz) - f->descent(sz);
    };
    std::vector<LineSpan> lines;
    if (resizeTextForBestFit && resizeTextMaxSize >= resizeTextMinSize && resizeTextMinSize > 0) {
        auto fits = [&](float sz) {
            auto l = linesFor(sz);
            if (blockHeight(sz, l.size()) > rect.height + 0.5f) return false;
            for (auto& line : l)
                if (line.width > rect.width + 0.5f) return false;
            return true;
        };
        // Binary search for the largest whole size that fits. From 10 to 20 with 13 the largest
        // fit, it tries 15, 12, 13 and 14 and keeps 13. If nothing fits, the smallest size stays.
        // The legible minimum wins over a lower maximum.
        int lo = static_cast<int>(std::ceil(std::max(resizeTextMinSize, legible)));
        int hi = std::max(lo, static_cast<int>(std::floor(resizeTextMaxSize)));
        int best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(static_cast<float>(mid))) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    lines = linesFor(size);
    // Held at the legible size, a line too long for the rectangle breaks rather than running out of it.
    if (!wrap && legible > 0.f && size <= std::ceil(legible) &&
        std::any_of(lines.begin(), lines.end(), [&](const LineSpan& l) { return l.width > rect.width + 0.5f; })) {
        // The lambda captures `wrap` by reference, so setting it changes what the next call
        // returns.
        wrap = true;
        lines = linesFor(size);
    }
    out.size = size;

    const float advanceY = f->lineHeight(size) * lineSpacing;
    const float ascent = f->ascent(size);
    if (verticalOverflow == VerticalOverflow::Truncate) {
        // The first line stays even when it is taller than the rectangle.
        size_t keep = 1;
        while (keep < lines.size() && blockHeight(size, keep + 1) <= rect.height + 0.5f) ++keep;
        lines.resize(keep);
    }
    out.height = blockHeight(size, lines.size());
    float ay = AnchorY(alignment);
    // y grows upwards. The spare height is shared out by the anchor: with 40 to spare and an
    // anchor of 0.5, the block starts 20 below the top edge.
    float top = rect.yMax() - (rect.height - out.height) * (1.f - ay);
    float ax = AnchorX(alignment);
    for (size_t li = 0; li < lines.size(); ++li) {
        const LineSpan& line = lines[li];
        float baseline = top - ascent - li * advanceY;
        float x = rect.xMin() + (rect.width - line.width) * ax;
        out.lineWidths.push_back(line.width);
        out.lineBaselines.push_back(baseline);
        out.lineStartX.push_back(x);
        out.width = std::max(out.width, line.width);
        for (size_t i = line.begin; i < line.end; ++i) {
            // The index counts code points, not bytes. Newlines lie outside the line spans and so
            // have no glyph.
            out.glyphs.push_back({s.cps[i], s.fonts[i], static_cast<int>(i), x, baseline});
            x += advanceOf(s, i, size);
        }
    }
    return out;
}

float Text::preferredWidth() const {
    auto f = resolvedFont();
    if (!f) return 0;
    Shaped s = shape(text, f.get());
    float w = 0;
    for (auto& line : breakLines(s, fontSize, 0)) w = std::max(w, line.width);
    return w;
}

float Text::preferredHeight() const {
    auto f = resolvedFont();
    if (!f) return 0;
    // Wrapping uses the frame's present width, so the height is right only once the width is
    // settled.
    Rect r = ui::FrameOf(gameObject()).rect;
    Shaped s = shape(text, f.get());
    auto lines = breakLines(s, fontSize, horizontalOverflow == HorizontalOverflow::Wrap ? std::max(r.width, 0.f) : 0.f);
    return (lines.size() - 1) * f->lineHeight(fontSize) * lineSpacing + f->ascent(fontSize) - f->descent(fontSize);
}

void Text::Populate(const UIDrawContext& ctx) {
    const Rect& rect = ctx.frame.rect;
    Layout layout = ComputeLayout(rect, ctx.frame.canvasScale);
    Color c = drawColor(ctx);
    const float ppu = ctx.pixelsPerUnit();
    // Glyphs are rasterised at whole pixel sizes. A size of 10.3 at 2 pixels per unit rounds from
    // 20.6 to 21, and dividing the bitmap's measures by 21 / 10.3 brings them back to layout
    // units.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(layout.size * ppu)));
    const float rasterPerUnit = pixelSize / std::max(layout.size, 1e-3f);
    const bool snap = ctx.snap();
    for (const PlacedGlyph& pg : layout.glyphs) {
        if (isSpace(pg.codepoint)) continue;
        Font::Glyph g = pg.font->GetGlyph(pg.codepoint, pixelSize);
        if (g.width == 0) continue;
        const auto& tex = pg.font->atlasTexture();
        if (snap) {
            // Whole-pixel pen positions and bitmap-sized quads keep glyphs sharp.
            glm::vec2 pen = ctx.ToScreen({pg.x, pg.baseline});
            pen = {std::round(pen.x), std::round(pen.y)};
            float k = ppu / rasterPerUnit;
            glm::vec2 lo = pen + glm::vec2(g.left, g.top - g.height) * k;
            glm::vec2 hi = lo + glm::vec2(g.width, g.height) * k;
            lo = glm::round(lo);
            hi = glm::round(hi);
            glm::vec2 pos[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
            glm::vec2 uv[4] = {{g.uv.xMin(), 1.f - g.uv.yMin()},
                               {g.uv.xMin(), 1.f - g.uv.yMax()},
                               {g.uv.xMax(), 1.f - g.uv.yMax()},
                               {g.uv.xMax(), 1.f - g.uv.yMin()}};
            ctx.list->AddQuad(tex, pos, uv, c.rgba8(), ctx.clip);
        } else {
            Rect local{pg.x + g.left / rasterPerUnit, pg.baseline + (g.top - g.height) / rasterPerUnit,
                       g.width / rasterPerUnit, g.height / rasterPerUnit};
            ctx.AddRect(local, g.uv, c, tex);
        }
    }
    // A negative index means no caret. It starts out at the end of the last line and stays there
    // when no glyph has that index or a later one.
    if (caretIndex >= 0) {
        auto f = resolvedFont();
        if (!f) return;
        float x = rect.xMin() + rect.width * AnchorX(alignment), baseline = 0;
        if (!layout.lineBaselines.empty()) {
            baseline = layout.lineBaselines.back();
            x = layout.lineStartX.back() + layout.lineWidths.back();
        } else {
            baseline = rect.yMax() - f->ascent(layout.size ? layout.size : fontSize);
        }
        for (const PlacedGlyph& pg : layout.glyphs)
            if (pg.index >= caretIndex) {
                x = pg.x;
                baseline = pg.baseline;
                break;
            }
        float sz = layout.size ? layout.size : fontSize;
        // At least 2 screen pixels wide: at 1 pixel per unit, size 24 would give 1.44 and is
        // raised to 2, while size 50 gives 3.
        float w = std::max(2.f / std::max(ppu, 1e-3f), sz * 0.06f);
        ctx.AddRect({x, baseline + f->descent(sz), w, f->ascent(sz) - f->descent(sz)}, {0, 0, 1, 1}, c,
                    UIDrawList::WhiteTexture());
    }
}

} // namespace tw
