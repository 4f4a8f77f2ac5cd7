// Fonts for the UI: a TrueType/OpenType face read from bytes (FreeType), with size-independent metrics for
// layout and a glyph atlas texture that caches glyphs rasterised at the pixel sizes the screen needs.
// The registry holds the loaded fonts by name; templates name fonts there.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/UITypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Font : public Object {
public:
    ~Font() override;

    // Nothing (with an error line naming the font) when the bytes are not a font.
    static std::shared_ptr<Font> FromMemory(std::string name, std::vector<uint8_t> bytes);
    static std::shared_ptr<Font> FromFile(const std::string& path, std::string name = {});

    const std::string& name() const { return name_; }
    // The family name inside the font ("DejaVu Sans").
    const std::string& familyName() const { return family_; }
    // The font file's bytes (kept for as long as the font lives).
    const std::vector<uint8_t>& data() const;

    // Metrics for a font size in canvas units, scaled linearly (independent of the screen).
    float ascent(float size) const;
    float descent(float size) const; // negative: below the baseline
    float lineHeight(float size) const;
    float advance(uint32_t codepoint, float size) const;
    float kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    struct Glyph {
        int width = 0, height = 0; // bitmap pixels
        int left = 0, top = 0;     // bitmap offset from the pen, pixels (top: up from the baseline)
        Rect uv;                   // in the atlas texture, origin bottom left
    };
    // A glyph rasterised at `pixelSize`, added to the atlas on first use.
    Glyph GetGlyph(uint32_t codepoint, int pixelSize);
    // White with coverage in alpha.
    const std::shared_ptr<Texture>& atlasTexture() const;
    // Bumped when the atlas was full and started afresh: glyphs taken before then are stale.
    unsigned atlasGeneration() const;
    int cachedGlyphCount() const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::string name_, family_;
};

class FontRegistry {
public:
    // The first font added is the default.
    static void Add(const std::string& name, std::shared_ptr<Font> font);
    static std::shared_ptr<Font> Find(const std::string& name);
    static std::shared_ptr<Font> Default();
    static bool Remove(const std::string& name);
    static void Clear();
    // In the order added; texts fall back to them for characters their own font lacks.
    static std::vector<std::shared_ptr<Font>> All();
};

template <> struct FieldCodec<std::shared_ptr<Font>> {
    // A registered font's name, or null. An unknown name logs a warning and leaves the default font.
    static void Read(const Json& j, std::shared_ptr<Font>& out, const BindContext& ctx);
};

} // namespace tw
