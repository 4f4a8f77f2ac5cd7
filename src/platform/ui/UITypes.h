// Small value types of the UI: colours, rectangles, text anchors and offsets, with their template codecs.
#pragma once

#include "platform/core/Template.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tw {

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    // The engine's yellow: a warm, slightly orange yellow.
    static constexpr Color Yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    // Packed as the bytes r, g, b, a in memory.
    uint32_t rgba8() const;
};

// "#rgb", "#rrggbb" or "#rrggbbaa"; nothing when the text is not one of those.
std::optional<Color> ParseColor(std::string_view text);
std::string ToHex(const Color& c);

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    static Rect MinMax(glm::vec2 lo, glm::vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    Rect Intersect(const Rect& o) const;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// 0 left, 0.5 centre, 1 right; 1 top, 0.5 middle, 0 bottom.
float AnchorX(TextAnchor a);
float AnchorY(TextAnchor a);

// Insets from the four edges.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Reads an enum from a name, ignoring case, spaces, '-' and '_' ("middle-center" == "MiddleCenter").
template <class E>
E ReadEnumName(const Json& j, std::initializer_list<std::pair<const char*, E>> names, const char* what) {
    auto squash = [](std::string_view s) {
        std::string out;
        for (char c : s)
            if (c != '-' && c != '_' && c != ' ') out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return out;
    };
    if (!j.is_string()) throw JsonError(std::string("expected a ") + what + " name");
    std::string want = squash(j.get<std::string>());
    for (auto& [name, value] : names)
        if (squash(name) == want) return value;
    throw JsonError(std::string("unknown ") + what + " \"" + j.get<std::string>() + "\"");
}

// A field of a base class set on a derived component, so widgets' field lists carry over to game subclasses.
template <class C, class B, class M> void BaseField(FieldTable<C>& table, const std::string& name, M B::*member) {
    table.custom(name, [member](C& c, const Json& j, const BindContext& ctx) {
        FieldCodec<M>::Read(j, static_cast<B&>(c).*member, ctx);
    });
}

template <> struct FieldCodec<Color> {
    // "#rrggbb[aa]" or [r, g, b(, a)] with components 0..1.
    static void Read(const Json& j, Color& out, const BindContext&);
};

template <> struct FieldCodec<TextAnchor> { static void Read(const Json& j, TextAnchor& out, const BindContext&); };

template <> struct FieldCodec<RectOffset> {
    // [left, right, top, bottom], one number for all four, or {"left":..}.
    static void Read(const Json& j, RectOffset& out, const BindContext&);
};

} // namespace tw
