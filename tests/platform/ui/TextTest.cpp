#include "UITestSupport.h"

#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace tw {
namespace {

class TextTest : public test::UIFixture {
protected:
    GameObject* ui = nullptr;
    Text* text = nullptr;
    void SetUp() override {
        UIFixture::SetUp();
        ui = make(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
          "children": [{"name": "T", "components": [{"type": "RectTransform", "sizeDelta": [500, 400]},
             {"type": "Text", "fontSize": 40, "text": "Level"}]}]})");
        text = ui->Find("T")->GetComponent<Text>();
    }
    Rect rect() { return ui->Find("T")->GetComponent<RectTransform>()->rect(); }
};

TEST_F(TextTest, PreferredWidthIsTheSumOfAdvancesAndScalesWithTheSize) {
    auto f = test::TestFont();
    float expected = 0;
    std::u32string s = U"Level";
    for (size_t i = 0; i < s.size(); ++i) {
        expected += f->advance(s[i], 40);
        if (i) expected += f->kerning(s[i - 1], s[i], 40);
    }
    EXPECT_NEAR(text->preferredWidth(), expected, 1e-3f);
    EXPECT_GT(expected, 80.f);
    // Layout is in canvas units: another screen does not change it.
    UIScreen::Set(1920, 1080);
    EXPECT_NEAR(text->preferredWidth(), expected, 1e-3f);
    text->fontSize = 80;
    EXPECT_NEAR(text->preferredWidth(), 2 * expected, 1e-2f);
    text->text = "Level\nLevel Level";
    EXPECT_GT(text->preferredWidth(), 4 * expected);
}

TEST_F(TextTest, WrapsAtSpacesWithinTheWidthAndAlignsEachLine) {
    text->text = "The quick brown fox jumps over the lazy dog";
    text->alignment = TextAnchor::UpperCenter;
    Text::Layout l = text->ComputeLayout(rect());
    ASSERT_GE(l.lineCount(), 2);
    for (int i = 0; i < l.lineCount(); ++i) {
        EXPECT_LE(l.lineWidths[i], 500.f + 1e-3f);
        // Centred: the same space left and right.
        EXPECT_NEAR(l.lineStartX[i] - rect().xMin(), rect().xMax() - (l.lineStartX[i] + l.lineWidths[i]), 1e-3f);
    }
    // No word is cut: every line starts with a letter that followed a space.
    for (int i = 1; i < l.lineCount(); ++i) {
        auto first = std::find_if(l.glyphs.begin(), l.glyphs.end(), [&](const Text::PlacedGlyph& g) {
            return std::fabs(g.baseline - l.lineBaselines[i]) < 1e-3f;
        });
        ASSERT_NE(first, l.glyphs.end());
        EXPECT_EQ(text->text[first->index - 1], ' ');
    }
    EXPECT_NEAR(l.height, text->preferredHeight(), 1e-3f);
    // Without wrapping it is one line, wider than the rectangle.
    text->horizontalOverflow = Text::HorizontalOverflow::Overflow;
    l = text->ComputeLayout(rect());
    EXPECT_EQ(l.lineCount(), 1);
    EXPECT_GT(l.width, 500.f);
}

TEST_F(TextTest, TruncateKeepsTheLinesThatFitAndBestFitShrinksTheSize) {
    text->text = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten";
    auto* rt = ui->Find("T")->GetComponent<RectTransform>();
    rt->sizeDelta = {500, 150};
    Text::Layout l = text->ComputeLayout(rect());
    EXPECT_LE(l.height, 150.f + 0.5f);
    EXPECT_GE(l.lineCount(), 2);
    EXPECT_LT(l.lineCount(), 10);
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 8;
    text->resizeTextMaxSize = 40;
    l = text->ComputeLayout(rect());
    EXPECT_EQ(l.lineCount(), 10);
    EXPECT_LT(l.size, 40.f);
    EXPECT_LE(l.height, 150.f + 0.5f);
}

// A small screen shrinks the canvas: a third of the design's size on a 360x640 window. Texts keep at least
// 12 screen pixels, and a label too long for its line at that size takes two lines instead of running out.
TEST_F(TextTest, NoTextIsLaidOutBelowTwelvePixelsOnTheScreen) {
    auto* rt = ui->Find("T")->GetComponent<RectTransform>();
    rt->sizeDelta = {220, 170};
    text->text = "Terms of Service";
    text->horizontalOverflow = Text::HorizontalOverflow::Overflow;
    struct Case {
        glm::ivec2 screen;
        bool bestFit;
        float minSize, expectedAtLeast;
    } cases[] = {{{1080, 1920}, false, 20.f, 20.f},
                 {{360, 640}, false, 20.f, 36.f},
                 {{1080, 1920}, true, 28.f, 28.f},
                 {{360, 640}, true, 28.f, 36.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + (c.bestFit ? " best fit" : ""));
        UIScreen::Set(c.screen.x, c.screen.y);
        text->fontSize = c.bestFit ? 40.f : c.minSize;
        text->resizeTextForBestFit = c.bestFit;
        text->resizeTextMinSize = c.minSize;
        text->resizeTextMaxSize = 40.f;
        Text::Layout l = text->ComputeLayout(rect());
        EXPECT_GE(l.size, c.expectedAtLeast - 1e-3f);
        const float pixels = l.size * c.screen.x / 1080.f * std::sqrt(c.screen.y / 1920.f / (c.screen.x / 1080.f));
        EXPECT_GE(pixels, Text::MinLegiblePixels() - 0.5f);
        if (l.size > c.minSize + 1e-3f && l.size < 40.f) {
            ASSERT_EQ(l.lineCount(), 2) << "held at the legible size, the label breaks";
            for (float w : l.lineWidths) EXPECT_LE(w, 220.f + 0.5f);
        }
    }
    // Laid out for its own sizes, whatever the screen.
    EXPECT_LT(text->ComputeLayout(rect(), 0.f).size, 36.f);
}

TEST_F(TextTest, GlyphsLandOnWholePixelsAtBothScreenSizes) {
    text->text = "Tiltwise 123";
    text->alignment = TextAnchor::MiddleCenter;
    for (auto size : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080), glm::ivec2(720, 1280)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        UIScreen::Set(size.x, size.y);
        const UIDrawList& list = UISystem::Main().BuildDrawList();
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.commands().size(), 1u); // every glyph from one atlas page
        for (const UIVertex& v : list.vertices()) {
            EXPECT_EQ(v.position.x, std::round(v.position.x));
            EXPECT_EQ(v.position.y, std::round(v.position.y));
        }
        // The bitmaps are rasterised at the pixel size of this screen: quads as tall as the glyphs.
        const Font::Glyph g = test::TestFont()->GetGlyph(
            'T',
            static_cast<int>(std::lround(40 * UIScreen::height() / 1920.f *
                                         std::sqrt((UIScreen::width() / 1080.f) / (UIScreen::height() / 1920.f)))));
        EXPECT_EQ(list.vertices()[1].position.y - list.vertices()[0].position.y, g.height);
    }
}

// The glyph page starts small and doubles when full: a glyph cached before a growth still finds its own
// coverage at its (rescaled) place on the bigger page, and the page stays one texture.
TEST(FontAtlasGrowth, GlyphsKeepTheirPixelsWhenThePageDoubles) {
    auto font = Font::FromFile(test::kTestFontPath);
    ASSERT_TRUE(font);
    const int firstSize = font->atlasTexture()->width();
    auto coverageAt = [&](const Font::Glyph& g) {
        const Texture& page = *font->atlasTexture();
        const int x = static_cast<int>((g.uv.x + g.uv.width * 0.5f) * page.width());
        const int yFromTop = static_cast<int>((1.f - g.uv.y - g.uv.height * 0.5f) * page.height());
        return page.pixels()[(static_cast<size_t>(yFromTop) * page.width() + x) * 4 + 3];
    };
    const Font::Glyph first = font->GetGlyph('H', 48);
    const uint8_t before = coverageAt(first);
    ASSERT_GT(before, 0) << "the middle of an H's crossbar is inked";
    for (uint32_t c = 'A'; c <= 'Z'; ++c) font->GetGlyph(c, 64);
    ASSERT_GT(font->atlasTexture()->width(), firstSize) << "the big letters did not fit the first page";
    EXPECT_EQ(font->atlasGeneration(), 1u) << "grown, not started afresh";
    EXPECT_EQ(coverageAt(font->GetGlyph('H', 48)), before);
}

TEST(FontAtlas, ThePageKeepsTheFontsNameAsItGrowsAndWhenItStartsAfresh) {
    // A font of its own: the shared test font's page must not fill up for the other tests.
    auto font = Font::FromFile(test::kTestFontPath, "atlas-test");
    ASSERT_TRUE(font);
    const unsigned first = font->atlasGeneration();
    EXPECT_EQ(font->atlasTexture()->name(), "glyphs:atlas-test");
    // Glyphs at 512 pixels fill even the largest page after a few dozen.
    for (uint32_t c = U'A'; font->atlasGeneration() == first && c < U'A' + 200; ++c) {
        const Font::Glyph g = font->GetGlyph(c, 512);
        EXPECT_GT(g.width, 0) << static_cast<char>(c);
    }
    EXPECT_GT(font->atlasGeneration(), first) << "the page never started afresh";
    EXPECT_EQ(font->atlasTexture()->name(), "glyphs:atlas-test");
}

} // namespace
} // namespace tw
