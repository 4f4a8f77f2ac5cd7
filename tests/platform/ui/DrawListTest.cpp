/*
 * Builds small UI screens and inspects the draw list made from them: batching, texture
 * coordinates, sliced and filled images, clipping, shadows and group alpha. BuildDrawList() is
 * called straight after a screen is made or a field is changed, without running a frame in
 * between, so it has to pick up the current values itself. The vertices come out in screen pixels
 * with y pointing up, and they follow drawing order, which is why tests can address them by index.
 */
#include "UITestSupport.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <set>

namespace tw {
namespace {

class DrawListTest : public test::UIFixture {
protected:
    std::shared_ptr<SpriteAtlas> atlas;
    void SetUp() override {
        UIFixture::SetUp();
        atlas = test::RegisterTestAtlas();
    }
    // One image of 400 x 200 in the middle of the screen.
    Image* image(const std::string& fields) {
        // The fields are pasted into the Image object as raw JSON members. A further call adds
        // another canvas and leaves the earlier one in the list. The rectangle covers x 340 to 740
        // and y 860 to 1060.
        GameObject* ui = make(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
          "children": [{"name": "I", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
            {"type": "Image", )" +
                              fields + "}]}]}");
        return ui->Find("I")->GetComponent<Image>();
    }
    static std::set<float> xs(const UIDrawList& l) {
        std::set<float> s;
        // The set drops repeated values, so it holds the distinct vertical edges however many
        // quads share them.
        for (auto& v : l.vertices()) s.insert(v.position.x);
        return s;
    }
};

TEST_F(DrawListTest, ImagesFromOnePageBatchIntoOneCommand) {
    make(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "test_atlas/card"}]},
        {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "test_atlas/star"}]},
        {"name": "C", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "D", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "test_atlas/dot"}]}]})");
    const UIDrawList& l = UISystem::Main().BuildDrawList();
    // A and B share the page, C is a plain rectangle, D goes back to the page: order is kept.
    ASSERT_EQ(l.commands().size(), 3u);
    // Two quads of two triangles each: 2 * 6 = 12 indices in a single command.
    EXPECT_EQ(l.commands()[0].indexCount, 12u);
    EXPECT_EQ(l.commands()[0].texture, atlas->page());
    EXPECT_EQ(l.commands()[1].texture, UIDrawList::WhiteTexture());
}

TEST_F(DrawListTest, ASimpleSpriteMapsItsRectangleOfThePage) {
    image(R"("sprite": "test_atlas/square", "color": "#ffffff80")");
    const UIDrawList& l = UISystem::Main().BuildDrawList();
    ASSERT_EQ(l.vertices().size(), 4u);
    // A quad starts at its bottom left corner, and the corner at index 2 is the opposite one.
    const UIVertex& bottomLeft = l.vertices()[0];
    const UIVertex& topRight = l.vertices()[2];
    EXPECT_EQ(bottomLeft.position, glm::vec2(340, 860));
    EXPECT_EQ(topRight.position, glm::vec2(740, 1060));
    // The square sits at x 100..132, rows 100..132 from the top of the 256 page.
    EXPECT_FLOAT_EQ(bottomLeft.uv.x, 100 / 256.f);
    // The v coordinate counts down from the top of the page, so the bottom edge has the larger
    // value.
    EXPECT_FLOAT_EQ(bottomLeft.uv.y, 132 / 256.f);
    EXPECT_FLOAT_EQ(topRight.uv.x, 132 / 256.f);
    EXPECT_FLOAT_EQ(topRight.uv.y, 100 / 256.f);
    // Alpha sits in the highest byte of the packed colour; hex 80 is 128.
    EXPECT_EQ(bottomLeft.color >> 24, 128u);
}

TEST_F(DrawListTest, NineSliceKeepsItsCornersAndStretchesTheMiddle) {
    image(R"("sprite": "test_atlas/card", "imageType": "sliced")");
    const UIDrawList& l = UISystem::Main().BuildDrawList();
    // Nine parts with four vertices each, not shared between neighbours: 36.
    EXPECT_EQ(l.vertices().size(), 9u * 4);
    // The side borders keep their 30 pixels, 340 to 370 and 710 to 740, and the middle column
    // takes the remaining 340.
    EXPECT_EQ(xs(l), (std::set<float>{340, 370, 710, 740}));
    // Too small for its borders: they shrink together until the corners meet, leaving no middle parts.
    Image* small = image(R"("sprite": "test_atlas/card", "imageType": "sliced", "fillCenter": false)");
    // Two borders of 30 need 60 but only 40 are there, so they shrink to 20 each. The middle parts
    // have no size left, and just the four corners are drawn.
    small->rectTransform()->sizeDelta = {40, 40};
    const UIDrawList& l2 = UISystem::Main().BuildDrawList();
    EXPECT_EQ(l2.vertices().size(), 9u * 4 + 4u * 4);
    // Skips the 36 vertices of the first image, whose canvas is still on screen and is drawn
    // earlier.
    std::vector<UIVertex> mine(l2.vertices().begin() + 36, l2.vertices().end());
    float lo = 1e9f, hi = -1e9f;
    for (auto& v : mine) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    EXPECT_EQ(hi - lo, 40.f);
}

TEST_F(DrawListTest, FilledImagesShowTheirFraction) {
    Image* bar = image(R"("imageType": "filled", "fillMethod": "horizontal", "fillAmount": 0.25)");
    // A quarter of 400 is 100, measured from the left edge: 340 to 440.
    EXPECT_EQ(xs(UISystem::Main().BuildDrawList()), (std::set<float>{340, 440}));
    bar->fillOrigin = 1;
    // Origin 1 measures the same 100 from the right edge instead.
    EXPECT_EQ(xs(UISystem::Main().BuildDrawList()), (std::set<float>{640, 740}));
    bar->fillMethod = Image::FillMethod::Radial360;
    bar->fillOrigin = 2; // from the top, clockwise: a quarter covers the top right corner
    const UIDrawList& l = UISystem::Main().BuildDrawList();
    ASSERT_EQ(l.vertices().size(), 4u); // centre, top middle, top right corner, right middle
    EXPECT_EQ(l.vertices()[0].position, glm::vec2(540, 960));
    EXPECT_EQ(l.vertices()[1].position, glm::vec2(540, 1060));
    EXPECT_EQ(l.vertices()[2].position, glm::vec2(740, 1060));
    EXPECT_NEAR(l.vertices()[3].position.x, 740, 1e-3f);
    EXPECT_NEAR(l.vertices()[3].position.y, 960, 1e-3f);
    // An empty fill adds no geometry at all, not a quad of zero width.
    bar->fillAmount = 0;
    EXPECT_TRUE(UISystem::Main().BuildDrawList().empty());
}

TEST_F(DrawListTest, MasksClipDrawingAndTouchesAndShadowsDrawBeneath) {
    GameObject* ui = make(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "RectMask2D"}], "children": [
          {"name": "Big", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image", "color": "#336699"},
             {"type": "Shadow", "effectDistance": [4, -4], "effectColor": "#00000080"}]}]}]})");
    const UIDrawList& l = UISystem::Main().BuildDrawList();
    // One quad for the shadow and one for the image. The mask does not cut them: they keep their
    // full 600 pixels and carry the clip rectangle along in their vertices.
    ASSERT_EQ(l.vertices().size(), 8u);
    // The clip is stored as left, bottom, right, top: the 200 x 200 view around (540, 960).
    EXPECT_EQ(l.vertices()[0].clip, glm::vec4(440, 860, 640, 1060));
    // The shadow comes first, moved and in its own colour with the graphic's alpha.
    EXPECT_EQ(l.vertices()[0].position, l.vertices()[4].position + glm::vec2(4, -4));
    EXPECT_EQ(l.vertices()[0].color, (Color{0, 0, 0, 0.5f}).rgba8());
    EXPECT_EQ(UISystem::Main().Raycast({540, 960}), ui->Find("View/Big"));
    // This point is inside Big, which reaches from x 240 to 840, but right of the mask's edge at
    // 640.
    EXPECT_EQ(UISystem::Main().Raycast({700, 960}), nullptr);
}

TEST_F(DrawListTest, GroupsFadeWhatIsBelowThem) {
    GameObject* ui = make(
        R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "CanvasGroup", "alpha": 0.5}],
      "children": [{"name": "P", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "alpha": 0.5}],
        "children": [{"name": "I", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#ffffffcc"}]}]}]})");
    // Hex cc is 0.8, and the nested groups multiply to 0.5 * 0.5 = 0.25, so alpha is 0.8 * 0.25 *
    // 255 = 51.
    EXPECT_EQ(UISystem::Main().BuildDrawList().vertices()[0].color >> 24,
              static_cast<uint32_t>(std::lround(0.8f * 0.25f * 255)));
    // P now drops the factor of the group above it but keeps its own 0.5, which doubles the result
    // to 102.
    ui->Find("P")->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(UISystem::Main().BuildDrawList().vertices()[0].color >> 24,
              static_cast<uint32_t>(std::lround(0.8f * 0.5f * 255)));
}

} // namespace
} // namespace tw
