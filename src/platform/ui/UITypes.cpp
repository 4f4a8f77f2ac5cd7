/*
 * Converts small UI values between their written forms and numbers. The codecs read JSON: a colour
 * string goes through ParseColor, an anchor name through ReadEnumName, and a value in none of the
 * accepted shapes ends in a JsonError. Colour components stay floats until rgba8 clamps and packs
 * them, and ToHex prints that packed form. No state is kept between calls.
 */
#include "platform/ui/UITypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tw {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    // Values of t outside 0..1 give an end colour instead of running past it.
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint32_t Color::rgba8() const {
    // Clamping comes before rounding so a component above 1 cannot spill into the next byte; 0.5
    // becomes 127.5 and rounds to 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    // Red takes the lowest byte, so the r, g, b, a order in memory holds on a little-endian
    // machine.
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

std::optional<Color> ParseColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Checking every digit first means hex cannot return -1 in the arithmetic below.
    for (char c : text)
        if (hex(c) < 0) return std::nullopt;
    float v[4] = {1, 1, 1, 1};
    if (text.size() == 3) {
        // Times 17 doubles a digit: '8' gives 136, which is 0x88. Alpha stays 1.
        for (int i = 0; i < 3; ++i) v[i] = hex(text[i]) * 17 / 255.f;
    } else if (text.size() == 6 || text.size() == 8) {
        for (size_t i = 0; i < text.size() / 2; ++i) v[i] = (hex(text[2 * i]) * 16 + hex(text[2 * i + 1])) / 255.f;
    } else {
        return std::nullopt;
    }
    return Color{v[0], v[1], v[2], v[3]};
}

std::string ToHex(const Color& c) {
    uint32_t p = c.rgba8();
    char buf[16];
    // Alpha is printed even when opaque, so ParseColor reads the result back through its
    // eight-digit branch.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", p & 255, (p >> 8) & 255, (p >> 16) & 255, p >> 24);
    return buf;
}

Rect Rect::Intersect(const Rect& o) const {
    glm::vec2 lo = glm::max(min(), o.min());
    glm::vec2 hi = glm::min(max(), o.max());
    // Rectangles that do not meet give a size of zero, never a negative one: x ranges 0..10 and
    // 20..30 give lo 20 and hi 10, and hi is raised to 20.
    hi = glm::max(hi, lo);
    return MinMax(lo, hi);
}

// Both functions depend on the enum listing three columns per row, top row first. MiddleRight is
// 5: 5 % 3 = 2 gives 1 here, and 5 / 3 = 1 in whole numbers gives 0.5 below.
float AnchorX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
float AnchorY(TextAnchor a) { return 1.f - static_cast<int>(a) / 3 * 0.5f; }

void FieldCodec<Color>::Read(const Json& j, Color& out, const BindContext&) {
    if (j.is_string()) {
        auto c = ParseColor(j.get<std::string>());
        if (!c) throw JsonError("not a colour: \"" + j.get<std::string>() + "\" (expected #rrggbb or #rrggbbaa)");
        out = *c;
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1 for the three-element form. Components are not clamped here, and out
        // is written only after all of them are read.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) ReadJsonValue(j[i], v[i]);
        out = {v[0], v[1], v[2], v[3]};
        return;
    }
    throw JsonError("expected a colour \"#rrggbb[aa]\" or [r, g, b, a]");
}

void FieldCodec<TextAnchor>::Read(const Json& j, TextAnchor& out, const BindContext&) {
    // The short names are aliases for the same nine anchors, so "Top" and "UpperCenter" read
    // alike.
    out = ReadEnumName<TextAnchor>(j,
                                   {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight},
                                    {"TopLeft", TextAnchor::UpperLeft},
                                    {"Top", TextAnchor::UpperCenter},
                                    {"TopRight", TextAnchor::UpperRight},
                                    {"Left", TextAnchor::MiddleLeft},
                                    {"Center", TextAnchor::MiddleCenter},
                                    {"Right", TextAnchor::MiddleRight},
                                    {"BottomLeft", TextAnchor::LowerLeft},
                                    {"Bottom", TextAnchor::LowerCenter},
                                    {"BottomRight", TextAnchor::LowerRight}},
                                   "text anchor");
}

void FieldCodec<RectOffset>::Read(const Json& j, RectOffset& out, const BindContext&) {
    if (j.is_number()) {
        float v = j.get<float>();
        out = {v, v, v, v};
    } else if (j.is_array() && j.size() == 4) {
        ReadJsonValue(j[0], out.left);
        ReadJsonValue(j[1], out.right);
        ReadJsonValue(j[2], out.top);
        ReadJsonValue(j[3], out.bottom);
    } else if (j.is_object()) {
        // A side the object does not name keeps the value out already had.
        if (const Json* v = FindMember(j, "left")) ReadJsonValue(*v, out.left);
        if (const Json* v = FindMember(j, "right")) ReadJsonValue(*v, out.right);
        if (const Json* v = FindMember(j, "top")) ReadJsonValue(*v, out.top);
        if (const Json* v = FindMember(j, "bottom")) ReadJsonValue(*v, out.bottom);
    } else {
        throw JsonError("expected an offset: a number, [left, right, top, bottom] or an object");
    }
}

} // namespace tw
