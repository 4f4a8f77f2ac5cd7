/*
 * Loads font faces through FreeType, measures text in unscaled font units and rasterises glyphs on
 * demand into a texture page per font. Layout calls scale the face's metrics linearly and never
 * touch the page. GetGlyph looks in the cache first, then renders, finds room with place and
 * writes coverage into the page, which may grow or start over on the way. A process-wide list
 * keeps fonts in the order they were added, which decides the default and the winner of a loose
 * name match.
 */
#include "platform/ui/Font.h"

#include "platform/io/Files.h"
#include "platform/log/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

namespace tw {

namespace {

// Started once, on first use. A failed start is not retried: later calls return the same handle,
// and FromMemory refuses to load when it is null.
FT_Library freetypeLibrary() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("FreeType could not start");
        return l;
    }();
    return lib;
}

// Small at first: the few sizes a screen uses fit in a quarter megabyte, and the page doubles when they do not
// (each page is held twice: here, and by the GL).
constexpr int kFirstAtlasSize = 256;
// Doubling from the first size gives 256, 512, 1024 and 2048. A page that is full at this size is
// emptied instead of grown.
constexpr int kMaxAtlasSize = 2048;
// Empty pixels kept around each glyph, so filtered sampling at its edge does not pick up a
// neighbour.
constexpr int kPad = 1;

} // namespace

struct Font::Impl {
    // FreeType reads from this buffer for as long as the face is open and makes no copy, so it
    // must not change or be freed before the face.
    std::vector<uint8_t> bytes;
    FT_Face face = nullptr;
    float unitsPerEm = 1000.f;
    // The size last set on the face; 0 means none yet, which no request can match because GetGlyph
    // clamps to at least 1.
    int currentPixelSize = 0;

    // Made on first use: a font that draws nothing (headless, or a weight no text uses) costs no page.
    std::shared_ptr<Texture> atlas;
    std::string atlasName;
    unsigned generation = 1;
    // Shelf packing: rows of glyphs, each row as tall as its tallest glyph.
    int shelfX = kPad, shelfY = kPad, shelfHeight = 0;
    // Keyed by pixel size in the high 32 bits and codepoint in the low 32.
    std::unordered_map<uint64_t, Glyph> glyphs;
    // Advances in font units, so one entry per codepoint serves every font size.
    mutable std::unordered_map<uint32_t, float> advances;

    // The destructor body runs before the members are destroyed, so the bytes are still there
    // while the face closes.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }

    void ensureAtlas() {
        if (!atlas) resetAtlas(kFirstAtlasSize);
    }

    // Makes a new texture, white with zero alpha, so glyphs need only write alpha and their soft
    // edges do not blend towards black. It leaves the glyph cache alone; a caller that drops a
    // used page must clear that too.
    void resetAtlas(int size) {
        atlas = std::make_shared<Texture>(size, size);
        atlas->setName(atlasName);
        auto& px = atlas->mutablePixels();
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = 0;
        }
        shelfX = kPad;
        shelfY = kPad;
        shelfHeight = 0;
    }

    void growAtlas() {
        int old = atlas->width();
        auto bigger = std::make_shared<Texture>(old * 2, old * 2);
        auto& dst = bigger->mutablePixels();
        for (size_t i = 0; i < dst.size(); i += 4) {
            dst[i] = dst[i + 1] = dst[i + 2] = 255;
            dst[i + 3] = 0;
        }
        const auto& src = atlas->pixels();
        // Row by row, because the new page's rows are twice as long. The old page lands in the top
        // left corner, so pixel positions and the shelf cursor stay valid.
        for (int y = 0; y < old; ++y)
            std::memcpy(&dst[static_cast<size_t>(y) * old * 2 * 4], &src[static_cast<size_t>(y) * old * 4],
                        static_cast<size_t>(old) * 4);
        bigger->setName(atlas->name());
        atlas = bigger;
        // The uvs of cached glyphs shrink with the bigger page.
        for (auto& [key, g] : glyphs) {
            g.uv.x *= 0.5f;
            g.uv.width *= 0.5f;
            // v counts from the bottom while the old page stays at the top, so the distance from
            // the top is what halves. A glyph 32 pixels down and 16 high goes from y = 0.8125 on a
            // 256 page to 0.90625 on a 512 page, which is 1 - 48/512.
            float topFromTop = (1.f - g.uv.yMax()) * 0.5f;
            g.uv.height *= 0.5f;
            g.uv.y = 1.f - topFromTop - g.uv.height;
        }
    }

    // A free spot for a w x h bitmap (top-left origin), growing or clearing the atlas when full.
    bool place(int w, int h, int& outX, int& outY) {
        ensureAtlas();
        // Each failed try changes the page before the next. From a full 1024 page, the first try
        // grows it to 2048, the second may clear it, and the third uses the empty page.
        for (int attempt = 0; attempt < 3; ++attempt) {
            int size = atlas->width();
            // The row is used up, so start the next one below its tallest glyph. On a 256 page
            // with shelfX at 240, a glyph 20 wide needs 261 and wraps.
            if (shelfX + w + kPad > size) {
                shelfY += shelfHeight + kPad;
                shelfX = kPad;
                shelfHeight = 0;
            }
            if (shelfY + h + kPad <= size && w + 2 * kPad <= size) {
                outX = shelfX;
                outY = shelfY;
                shelfX += w + kPad;
                shelfHeight = std::max(shelfHeight, h);
                return true;
            }
            if (size < kMaxAtlasSize) {
                growAtlas();
            } else {
                // Cached uvs point into the page about to be dropped, so the cache goes with it.
                // The new generation number tells holders of earlier glyphs to fetch them again.
                glyphs.clear();
                resetAtlas(size);
                ++generation;
            }
        }
        return false;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromMemory(std::string name, std::vector<uint8_t> bytes) {
    FT_Library lib = freetypeLibrary();
    if (!lib || bytes.empty()) {
        Log::Error("font " + name + ": no font data");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    // The bytes were moved into the Impl first, because the face keeps pointers into the buffer it
    // is opened on.
    if (FT_New_Memory_Face(lib, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face) != 0 ||
        !impl->face) {
        // Keeps the destructor from closing a face that never opened.
        impl->face = nullptr;
        Log::Error("font " + name + ": not a TrueType or OpenType font");
        return nullptr;
    }
    if (!FT_IS_SCALABLE(impl->face)) {
        Log::Error("font " + name + ": only scalable fonts are supported");
        return nullptr;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    impl->unitsPerEm = impl->face->units_per_EM > 0 ? impl->face->units_per_EM : 1000.f;
    impl->atlasName = "glyphs:" + name;
    std::shared_ptr<Font> font(new Font(std::move(impl)));
    font->name_ = std::move(name);
    font->family_ = font->impl_->face->family_name ? font->impl_->face->family_name : "";
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string name) {
    auto bytes = files::ReadAll(path);
    // The name is settled before the read result is checked, so the error line can use it.
    // "fonts/Sans-Bold.ttf" gives "Sans-Bold".
    if (name.empty()) {
        size_t slash = path.find_last_of('/');
        std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        name = file.substr(0, file.find_last_of('.'));
    }
    if (!bytes) {
        Log::Error("font " + name + ": cannot read " + path);
        return nullptr;
    }
    return FromMemory(std::move(name), std::move(*bytes));
}

const std::vector<uint8_t>& Font::data() const { return impl_->bytes; }

// An ascender of 800 in a 1000-unit em gives 16 at size 20.
float Font::ascent(float size) const { return impl_->face->ascender * size / impl_->unitsPerEm; }
float Font::descent(float size) const { return impl_->face->descender * size / impl_->unitsPerEm; }
float Font::lineHeight(float size) const { return impl_->face->height * size / impl_->unitsPerEm; }

float Font::advance(uint32_t codepoint, float size) const {
    auto it = impl_->advances.find(codepoint);
    if (it == impl_->advances.end()) {
        FT_Fixed adv = 0;
        FT_UInt index = FT_Get_Char_Index(impl_->face, codepoint);
        // Without scaling, the result does not depend on the pixel size GetGlyph last set on the
        // face. A codepoint the font lacks has index 0 and gets the advance of the missing-glyph
        // shape.
        FT_Get_Advance(impl_->face, index, FT_LOAD_NO_SCALE, &adv);
        it = impl_->advances.emplace(codepoint, static_cast<float>(adv)).first;
    }
    return it->second * size / impl_->unitsPerEm;
}

float Font::kerning(uint32_t left, uint32_t right, float size) const {
    if (!FT_HAS_KERNING(impl_->face)) return 0.f;
    FT_Vector k{0, 0};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                   FT_KERNING_UNSCALED, &k);
    return k.x * size / impl_->unitsPerEm;
}

bool Font::HasGlyph(uint32_t codepoint) const { return FT_Get_Char_Index(impl_->face, codepoint) != 0; }

Font::Glyph Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;

    Glyph g;
    FT_Face face = impl_->face;
    if (impl_->currentPixelSize != pixelSize) {
        // A width of 0 tells FreeType to use the height for both. The face holds one size at a
        // time, hence the check before switching.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        impl_->currentPixelSize = pixelSize;
    }
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        int x = 0, y = 0;
        // Blank glyphs such as a space take no room in the page. They are still cached below, as
        // are failed loads, so they are not rendered again.
        if (g.width > 0 && g.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY &&
            impl_->place(g.width, g.height, x, y)) {
            // Read the page only after place has run, since place may have replaced the texture.
            const int size = impl_->atlas->width();
            auto& px = impl_->atlas->mutablePixels();
            // Source rows are pitch bytes apart, which can differ from the width. Only alpha is
            // written; the colour stays white.
            for (int row = 0; row < g.height; ++row)
                for (int col = 0; col < g.width; ++col)
                    px[(static_cast<size_t>(y + row) * size + x + col) * 4 + 3] = bm.buffer[row * bm.pitch + col];
            float s = static_cast<float>(size);
            g.uv = {x / s, 1.f - (y + g.height) / s, g.width / s, g.height / s};
        } else {
            g.width = g.height = 0;
        }
    }
    return impl_->glyphs.emplace(key, g).first->second;
}

const std::shared_ptr<Texture>& Font::atlasTexture() const {
    // Lets a caller ask for the texture before any glyph was drawn. Growing or clearing the page
    // swaps the texture, so a copied pointer can refer to an earlier one.
    impl_->ensureAtlas();
    return impl_->atlas;
}
unsigned Font::atlasGeneration() const { return impl_->generation; }
int Font::cachedGlyphCount() const { return static_cast<int>(impl_->glyphs.size()); }

namespace {
struct FontList {
    std::vector<std::pair<std::string, std::shared_ptr<Font>>> fonts;
};
FontList& fontList() {
    static FontList l;
    return l;
}
} // namespace

void FontRegistry::Add(const std::string& name, std::shared_ptr<Font> font) {
    if (!font) return;
    auto& l = fontList().fonts;
    for (auto& [n, f] : l)
        if (n == name) {
            // Replacing in place keeps the font's position, so replacing the first entry also
            // replaces the default.
            f = std::move(font);
            return;
        }
    l.emplace_back(name, std::move(font));
}

// An exact registered name wins over the whole list before family names and case-insensitive
// matches are tried. Among loose matches the first added wins.
std::shared_ptr<Font> FontRegistry::Find(const std::string& name) {
    for (auto& [n, f] : fontList().fonts)
        if (n == name) return f;
    for (auto& [n, f] : fontList().fonts)
        if (EqualsIgnoreCase(f->familyName(), name) || EqualsIgnoreCase(n, name)) return f;
    return nullptr;
}

std::shared_ptr<Font> FontRegistry::Default() {
    auto& l = fontList().fonts;
    return l.empty() ? nullptr : l.front().second;
}

bool FontRegistry::Remove(const std::string& name) {
    auto& l = fontList().fonts;
    auto it = std::find_if(l.begin(), l.end(), [&](auto& p) { return p.first == name; });
    if (it == l.end()) return false;
    // Removing the first entry makes the next one the default. Others who share the font keep it
    // alive.
    l.erase(it);
    return true;
}

void FontRegistry::Clear() { fontList().fonts.clear(); }

std::vector<std::shared_ptr<Font>> FontRegistry::All() {
    std::vector<std::shared_ptr<Font>> out;
    // A font registered under two names is listed once, at its first position.
    for (auto& [n, f] : fontList().fonts)
        if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    return out;
}

void FieldCodec<std::shared_ptr<Font>>::Read(const Json& j, std::shared_ptr<Font>& out, const BindContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) throw JsonError("a font is named by a string");
    // An unknown name leaves null, the same result as a JSON null, but with a warning; a value of
    // another type throws.
    out = FontRegistry::Find(j.get<std::string>());
    if (!out)
        Log::Warning(ctx.source() + ": font \"" + j.get<std::string>() + "\" is not loaded; the default font is used");
}

} // namespace tw
