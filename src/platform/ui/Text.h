// A text label: a font (with fallback to the other loaded fonts for missing characters), a size in canvas
// units, colour, alignment, wrapping, line spacing, best fit, and preferred sizes for layout.
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace tw {

class Text : public Graphic {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.f}; }

    std::string text; // UTF-8
    // Empty: the registry's default font.
    std::shared_ptr<Font> font;
    float fontSize = 36.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    // Truncate drops the lines that do not fit below the first.
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    // Shrinks (or grows) the size within the limits until the text fits the rectangle.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10.f;
    float resizeTextMaxSize = 60.f;
    // A caret before this code point index (input fields); -1 for none.
    int caretIndex = -1;

    // Template fields: text, "font" (a registered font's name), fontSize, color, "alignment" ("upper-left",
    // "middle-center", ...), lineSpacing, "horizontalOverflow" ("wrap" | "overflow"), "verticalOverflow"
    // ("truncate" | "overflow"), resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize, raycastTarget.
    template <class T> static void Fields(FieldTable<T>& f);

    // The width of the text on one line per explicit line break, in canvas units.
    float preferredWidth() const;
    // The height of the text wrapped to the current rectangle's width.
    float preferredHeight() const;

    struct PlacedGlyph {
        uint32_t codepoint;
        Font* font;
        int index; // code point index in the text
        float x;   // pen position, local units
        float baseline;
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        std::vector<float> lineWidths;
        std::vector<float> lineBaselines;
        std::vector<float> lineStartX;
        float size = 0; // the size used (best fit may change it)
        float width = 0, height = 0;
        int lineCount() const { return static_cast<int>(lineWidths.size()); }
    };
    // The smallest text a player reads without effort, in screen pixels: 12 density-independent pixels, and
    // never fewer than 12 pixels. Texts are never drawn smaller: a small screen gets larger canvas sizes, and a
    // label that no longer fits its line at that size takes more lines.
    static float MinLegiblePixels();
    // Lays the text out in a local rectangle, no smaller than legible where it is drawn (under a canvas).
    Layout ComputeLayout(const Rect& rect) const;
    // The same at `pixelsPerUnit` screen pixels per canvas unit (0: at its own sizes, whatever the screen).
    Layout ComputeLayout(const Rect& rect, float pixelsPerUnit) const;

    void Populate(const UIDrawContext& ctx) override;

    // The font used: its own or the registry's default.
    std::shared_ptr<Font> resolvedFont() const;
};

template <class T> void Text::Fields(FieldTable<T>& f) {
    Graphic::Fields(f);
    BaseField(f, "text", &Text::text);
    BaseField(f, "font", &Text::font);
    BaseField(f, "fontSize", &Text::fontSize);
    BaseField(f, "alignment", &Text::alignment);
    BaseField(f, "lineSpacing", &Text::lineSpacing);
    BaseField(f, "resizeTextForBestFit", &Text::resizeTextForBestFit);
    BaseField(f, "resizeTextMinSize", &Text::resizeTextMinSize);
    BaseField(f, "resizeTextMaxSize", &Text::resizeTextMaxSize);
    f.custom("horizontalOverflow", [](T& t, const Json& j, const BindContext&) {
        t.horizontalOverflow = ReadEnumName<HorizontalOverflow>(
            j, {{"Wrap", HorizontalOverflow::Wrap}, {"Overflow", HorizontalOverflow::Overflow}}, "horizontal overflow");
    });
    f.custom("verticalOverflow", [](T& t, const Json& j, const BindContext&) {
        t.verticalOverflow = ReadEnumName<VerticalOverflow>(
            j, {{"Truncate", VerticalOverflow::Truncate}, {"Overflow", VerticalOverflow::Overflow}},
            "vertical overflow");
    });
}

} // namespace tw
