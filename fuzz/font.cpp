// Fonts (.ttf/.otf inside font packages): read by FreeType, measured and rasterised as the text widgets do.
#include "FuzzSupport.h"

#include "platform/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    auto font = tw::Font::FromMemory("fuzz", std::vector<uint8_t>(data, data + size));
    if (!font) return 0;
    (void)font->familyName();
    (void)font->ascent(32.f);
    (void)font->descent(32.f);
    (void)font->lineHeight(32.f);
    const uint32_t text[] = {'A', 'g', 'W', '.', 0x4E2D, 0x1F600, 0};
    for (size_t i = 0; i + 1 < sizeof text / sizeof text[0]; ++i) {
        (void)font->HasGlyph(text[i]);
        (void)font->advance(text[i], 32.f);
        (void)font->kerning(text[i], text[i + 1], 32.f);
        (void)font->GetGlyph(text[i], 24);
        (void)font->GetGlyph(text[i], 96);
    }
    return 0;
}
