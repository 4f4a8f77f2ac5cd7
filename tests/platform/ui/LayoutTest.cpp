#include "UITestSupport.h"

#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIInput.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tw {
namespace {

class LayoutTest : public test::UIFixture {
protected:
    GameObject* root = nullptr;
    void SetUp() override {
        UIFixture::SetUp();
        root = make(R"({"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920],
              "matchWidthOrHeight": 0.5}, {"type": "RectTransform"}],
          "children": [
            {"name": "Full", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Image"}]},
            {"name": "Corner", "components": [{"type": "RectTransform", "anchors": "top-right", "pivot": [1, 1],
                "anchoredPosition": [-20, -20], "sizeDelta": [200, 100]}, {"type": "Image"}],
             "children": [{"name": "Inner", "components": [{"type": "RectTransform", "anchors": "stretch",
                "sizeDelta": [-20, -20]}]}]},
            {"name": "Bar", "components": [{"type": "RectTransform", "anchors": "bottom-stretch", "pivot": [0.5, 0],
                "sizeDelta": [-100, 150]}]},
            {"name": "Safe", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "SafeArea"}],
             "children": [{"name": "TopLine", "components": [{"type": "RectTransform", "anchors": "top-stretch",
                "pivot": [0.5, 1], "sizeDelta": [0, 80]}]}]}
          ]})");
    }
    Rect screenRect(const std::string& path) {
        glm::vec2 c[4];
        root->Find(path)->GetComponent<RectTransform>()->GetScreenCorners(c);
        return Rect::MinMax(c[0], c[2]);
    }
};

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

struct ScreenCase {
    int w, h;
    float scale;      // expected screen pixels per canvas unit
    Rect corner, bar; // expected screen rectangles
};

TEST_F(LayoutTest, AnchorsFollowTheScreenAtPhoneSizesOfBothOrientations) {
    const ScreenCase cases[] = {
        // Portrait at the reference size: one unit is one pixel.
        {1080, 1920, 1.f, {860, 1800, 200, 100}, {50, 0, 980, 150}},
        // Landscape: the width and height ratios cancel in the blend, so the scale stays 1.
        {1920, 1080, 1.f, {1700, 960, 200, 100}, {50, 0, 1820, 150}},
        // A smaller portrait phone scales everything down by two thirds.
        {720,
         1280,
         2.f / 3.f,
         {(1080 - 220) * 2.f / 3.f, 1200, 200 * 2.f / 3.f, 100 * 2.f / 3.f},
         {100.f / 3.f, 0, 980 * 2.f / 3.f, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        UIScreen::Set(c.w, c.h);
        EXPECT_NEAR(root->GetComponent<Canvas>()->ComputeScaleFactor(), c.scale, 1e-4f);
        expectRect(screenRect("Full"), {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
        expectRect(screenRect("Corner"), c.corner);
        expectRect(screenRect("Bar"), c.bar);
        // A child stretched inside the corner keeps a 10 unit margin on every side.
        Rect inner = screenRect("Corner/Inner");
        expectRect(inner, {c.corner.x + 10 * c.scale, c.corner.y + 10 * c.scale, 180 * c.scale, 80 * c.scale});
    }
}

TEST_F(LayoutTest, TheLayoutPassPutsScreenPixelsIntoTheTransforms) {
    UIScreen::Set(1920, 1080);
    UISystem::Main().Layout();
    // The corner's pivot (its top right) sits 20 pixels in from the top right of the screen.
    glm::vec3 p = root->Find("Corner")->transform().position();
    EXPECT_NEAR(p.x, 1900, 0.01f);
    EXPECT_NEAR(p.y, 1060, 0.01f);
    EXPECT_EQ(root->Find("Corner")->GetComponent<RectTransform>()->ScreenPosition(), glm::vec2(1900, 1060));
}

TEST_F(LayoutTest, SafeAreaKeepsContentOutOfTheNotch) {
    UIScreen::Set(1080, 1920);
    UIScreen::SetSafeArea({0, 60, 1080, 1780}); // 60 px of home bar below, 80 px of notch above
    expectRect(screenRect("Safe"), {0, 60, 1080, 1780});
    expectRect(screenRect("Safe/TopLine"), {0, 1760, 1080, 80});
    UIScreen::ClearSafeArea();
    expectRect(screenRect("Safe/TopLine"), {0, 1840, 1080, 80});
}

// The screen's covered edges (a phone's notch and home bar; a desktop window's given by an option) become the
// UI's safe area each frame, follow a change of size, and leave a hand-set safe area alone while there are none.
TEST_F(LayoutTest, TheScreensCoveredEdgesBecomeTheSafeArea) {
    UIInput& input = UIInput::Main();
    Screen::SetSize(1080, 2400);
    Screen::SetSafeInsets({0, 130, 0, 90});
    input.pollEvents();
    expectRect(UIScreen::safeArea(), {0, 90, 1080, 2180});
    EXPECT_NEAR(screenRect("Safe/TopLine").yMax(), 2400.f - 130.f, 0.01f) << "under the notch";
    Screen::SetSize(2400, 1080);
    Screen::SetSafeInsets({130, 0, 0, 40});
    input.pollEvents();
    expectRect(UIScreen::safeArea(), {130, 40, 2270, 1040});
    Screen::SetSafeInsets({});
    input.pollEvents();
    expectRect(UIScreen::safeArea(), {0, 0, 2400, 1080});
    UIScreen::SetSafeArea({0, 60, 2400, 1000});
    Screen::SetSize(1080, 1920);
    input.pollEvents();
    expectRect(UIScreen::safeArea(), {0, 60, 2400, 1000});
    UIScreen::ClearSafeArea();
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST_F(LayoutTest, SizeAroundTheCurrentAnchorsKeepsAnchorsAndPivot) {
    auto* bar = root->Find("Bar")->GetComponent<RectTransform>();
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 400);
    EXPECT_EQ(bar->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(bar->anchorMax, glm::vec2(1, 0));
    EXPECT_FLOAT_EQ(bar->rect().width, 400);
    expectRect(screenRect("Bar"), {340, 0, 400, 150});
    // Stretched anchors keep the margins, not the width, on another screen.
    UIScreen::Set(1920, 1080);
    expectRect(screenRect("Bar"), {340, 0, 1240, 150});

    auto* corner = root->Find("Corner")->GetComponent<RectTransform>();
    corner->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 30, 300);
    UIScreen::Set(1080, 1920);
    Rect r = screenRect("Corner");
    EXPECT_NEAR(r.x, 30, 0.01f);
    EXPECT_NEAR(r.width, 300, 0.01f);
}

TEST_F(LayoutTest, ScreenPointsMapToLocalPointsThroughRotationAndScale) {
    GameObject* corner = root->Find("Corner");
    corner->transform().setLocalEulerAngles({0, 0, 90});
    corner->transform().setLocalScale({2, 2, 1});
    auto* rt = corner->GetComponent<RectTransform>();
    glm::vec2 c[4];
    rt->GetScreenCorners(c);
    glm::vec2 local;
    ASSERT_TRUE(rt->ScreenPointToLocalPoint(c[2], local));
    EXPECT_NEAR(local.x, rt->rect().xMax(), 0.01f);
    EXPECT_NEAR(local.y, rt->rect().yMax(), 0.01f);
    // The pivot stays put; turned a quarter counter-clockwise and doubled, the rectangle that lay left of and
    // below its top-right pivot now lies right of it and below.
    EXPECT_NEAR(c[0].x, 1060 + 200.f, 0.01f);
    EXPECT_NEAR(c[0].y, 1900 - 400.f, 0.01f);
    EXPECT_TRUE(rt->ContainsScreenPoint({1150, 1700}));
    EXPECT_FALSE(rt->ContainsScreenPoint({1000, 1700}));
}

TEST_F(LayoutTest, AnchorPresetsAndBadValuesInTemplates) {
    GameObject* o =
        make(R"({"name": "X", "components": [{"type": "RectTransform", "anchors": [0.1, 0.2, 0.3, 0.4]}]})");
    EXPECT_EQ(o->GetComponent<RectTransform>()->anchorMin, glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(o->GetComponent<RectTransform>()->anchorMax, glm::vec2(0.3f, 0.4f));
    try {
        make(R"({"name": "Y", "components": [{"type": "RectTransform", "anchors": "middle-ish"}]})");
        FAIL() << "an unknown preset must not pass";
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown anchor preset \"middle-ish\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("RectTransform.anchors"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace tw
