/*
 * Checks the path of sprites and fonts from raw bytes to the components that name them. Atlas JSON
 * and a page image go through a reader callback into SpriteAtlas, and templates then find sprites
 * as "atlas/sprite" through the registry or through a lookup the game installs. An unresolved name
 * stays pending on the Image until its atlas arrives. Registries, the sprite lookup and the
 * request event are shared state outside the tests, so a test that hooks into them undoes this at
 * its end. Error cases are judged by the returned null and by the exact log text.
 */
#include "UITestSupport.h"

#include "platform/io/Files.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIAssets.h"

#include <map>

namespace tw {
namespace {

class SpriteAtlasTest : public test::UIFixture {};

TEST_F(SpriteAtlasTest, SpritesComeFromThePageWithFlippedRowsPivotsAndBorders) {
    auto atlas = test::RegisterTestAtlas();
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 4);
    EXPECT_EQ(atlas->page()->width(), 256);
    // FindSprite hands out the atlas's own sprite. With a page 256 high, the card's bottom edge
    // lies 96 rows below the top, which makes its y 160.
    auto card = atlas->FindSprite("card");
    ASSERT_TRUE(card);
    // Counted from the top in the file, from the bottom in the sprite.
    EXPECT_EQ(card->y(), 256 - 96);
    EXPECT_EQ(card->border[0], 30);
    auto square = atlas->FindSprite("square");
    EXPECT_EQ(square->x(), 100);
    // The square's top is at row 100 and it is 32 high, so its bottom edge is 256 - 100 - 32 = 124
    // from the bottom of the page.
    EXPECT_EQ(square->y(), 256 - 100 - 32);
    EXPECT_EQ(square->pivotX(), 0.f);
    EXPECT_EQ(square->pivotY(), 1.f);
    // The page row of the square's top-left pixel is opaque blue.
    const uint8_t* px = &atlas->page()->pixels()[(100 * 256 + 100) * 4];
    // Page pixels are four bytes each with the top row first, unlike sprite coordinates. Row 100,
    // column 100 therefore starts at byte (100 * 256 + 100) * 4 = 102800, where offset 2 is blue
    // and offset 3 is alpha.
    EXPECT_EQ(px[2], 220);
    EXPECT_EQ(px[3], 255);
}

TEST_F(SpriteAtlasTest, GetSpriteReturnsAFreshCopyNamedAsAClone) {
    auto atlas = test::RegisterTestAtlas();
    auto a = atlas->GetSprite("star");
    auto b = atlas->GetSprite("star");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "star(Clone)");
    // Two calls give two objects, and neither is the one the atlas keeps, so changing a copy
    // leaves the atlas's sprite alone. The page texture is still shared by all of them.
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), atlas->FindSprite("star").get());
    EXPECT_EQ(a->texture(), atlas->page());
    EXPECT_EQ(atlas->GetSprite("moon"), nullptr);
}

TEST_F(SpriteAtlasTest, BadAtlasesAreRefusedWithAClearLineAndBadSpritesLeftOut) {
    // Stands in for file access: nullopt means there is no such file, while the three junk bytes
    // are a file that is found but cannot be decoded. The two must lead to different messages.
    auto reader = [](const std::string& f) -> std::optional<std::vector<uint8_t>> {
        if (f == "p.png") return test::TestAtlasPng();
        if (f == "junk.png") return std::vector<uint8_t>{1, 2, 3};
        return std::nullopt;
    };
    struct Case {
        const char* json;
        const char* line;
    } refused[] = {
        {"{not json", "atlas a: "},
        {R"({"sprites": []})", "atlas a: \"page\" must name the page image"},
        {R"({"page": "../p.png", "sprites": []})", "atlas a: unsafe page name \"../p.png\""},
        {R"({"page": "gone.png", "sprites": []})", "atlas a: page \"gone.png\" not found"},
        {R"({"page": "junk.png", "sprites": []})", "atlas a: page \"junk.png\" is not a PNG or JPG image"},
        {R"({"page": "p.png"})", "atlas a: \"sprites\" must be an array"},
    };
    // The log is emptied before each case, so a line left by an earlier one cannot satisfy the
    // check.
    for (auto& c : refused) {
        SCOPED_TRACE(c.json);
        log.clear();
        EXPECT_EQ(SpriteAtlas::Load("a", c.json, reader), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, c.line));
    }
    log.clear();
    // One usable entry among three bad ones: "wide" would end at 250 + 10 = 260 on a 256 wide
    // page, the third has no name, and the fourth repeats "ok". A bad sprite costs only itself,
    // whereas a bad page refuses the whole atlas.
    auto atlas = SpriteAtlas::Load("a", R"({"page": "p.png", "sprites": [
        {"name": "ok", "rect": [0, 0, 10, 10]},
        {"name": "wide", "rect": [250, 0, 10, 10]},
        {"rect": [0, 0, 1, 1]},
        {"name": "ok", "rect": [5, 5, 2, 2]}]})",
                                   reader);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteNames(), std::vector<std::string>{"ok"});
    // Width 10 tells the first "ok" from the repeated one, which is 2 wide.
    EXPECT_EQ(atlas->FindSprite("ok")->width(), 10);
    EXPECT_TRUE(log.contains(LogLevel::Error, "atlas a: sprite \"wide\" rect lies outside the 256x256 page"));
    // Sprites without a name are reported by their index counted from 0, so the third entry is
    // sprite 2.
    EXPECT_TRUE(log.contains(LogLevel::Error, "atlas a: sprite 2 needs a \"name\""));
    EXPECT_TRUE(log.contains(LogLevel::Error, "atlas a: sprite \"ok\" is listed twice; the first is kept"));
}

TEST_F(SpriteAtlasTest, TemplatesNameSpritesByAtlasAndResolveThemToTheAtlasOwnSprite) {
    auto atlas = test::RegisterTestAtlas();
    GameObject* o = make(R"({"name": "I", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced", "color": "#ff000080"}]})");
    auto* img = o->GetComponent<Image>();
    EXPECT_EQ(img->sprite, atlas->FindSprite("card"));
    EXPECT_EQ(img->sprite->name(), "card");
    EXPECT_EQ(img->type, Image::Type::Sliced);
    // The last two hex digits are alpha: 0x80 is 128, or about 0.502.
    EXPECT_EQ(img->color, (Color{1.f, 0.f, 0.f, 128 / 255.f}));

    // Caught by hand because the message matters here: it must lead with the object and the
    // component field, "J/Image.color".
    try {
        make(R"({"name": "J", "components": [{"type": "Image", "color": "red"}]})");
        FAIL() << "a bad colour must not pass";
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("J/Image.color: not a colour: \"red\""), std::string::npos) << e.what();
    }
    // A sprite name without an atlas part is a template error, not a sprite that may still arrive.
    EXPECT_THROW(make(R"({"name": "K", "components": [{"type": "Image", "sprite": "card"}]})"), TemplateError);
}

TEST_F(SpriteAtlasTest, AnAtlasNotYetLoadedIsRequestedAndTheImageDrawsOnceItArrives) {
    std::vector<std::string> requested;
    // Empty at first, so the listener merely records the request; once filled, the same listener
    // answers at once.
    std::shared_ptr<SpriteAtlas> handOver;
    auto handle = SpriteAtlasRegistry::AtlasRequested().AddListener(
        [&](const std::string& tag, const SpriteAtlasRegistry::AtlasCallback& give) {
            requested.push_back(tag);
            if (handOver) give(handOver);
        });
    GameObject* ui = make(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "I", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "test_atlas/star"}]}]})");
    auto* img = ui->Find("I")->GetComponent<Image>();
    EXPECT_EQ(requested, std::vector<std::string>{"test_atlas"});
    EXPECT_FALSE(img->sprite);
    EXPECT_EQ(img->pendingSprite(), "test_atlas/star");
    // Nothing is drawn for it meanwhile (not a white box).
    EXPECT_TRUE(UISystem::Main().BuildDrawList().empty());

    // Registering is enough: the next draw list resolves the pending name, and the image needs no
    // further call.
    test::RegisterTestAtlas();
    const UIDrawList& list = UISystem::Main().BuildDrawList();
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, SpriteAtlasRegistry::Find("test_atlas")->page());
    EXPECT_EQ(img->sprite->name(), "star");

    // A listener that has the atlas hands it over at once.
    handOver = SpriteAtlasRegistry::Find("test_atlas");
    // The registry is emptied so that "test_atlas" has to be requested again. The shared pointer
    // in handOver keeps the atlas alive meanwhile.
    SpriteAtlasRegistry::Clear();
    GameObject* o = make(R"({"name": "J", "components": [{"type": "Image", "sprite": "test_atlas/dot"}]})");
    EXPECT_EQ(o->GetComponent<Image>()->sprite, handOver->FindSprite("dot"));
    // The listener captures locals of this test by reference, so it must be gone before they are.
    SpriteAtlasRegistry::AtlasRequested().RemoveListener(handle);
}

TEST_F(SpriteAtlasTest, TheGameCanInstallItsOwnSpriteLookup) {
    auto atlas = test::RegisterTestAtlas();
    SetSpriteLookup(
        [&](const std::string& a, const std::string& s) { return a == "mine" ? atlas->FindSprite(s) : nullptr; });
    GameObject* o = make(R"({"name": "J", "components": [{"type": "SpriteRenderer", "sprite": "mine/square"}]})");
    EXPECT_EQ(o->GetComponent<SpriteRenderer>()->sprite, atlas->FindSprite("square"));
    // An installed lookup replaces the registry instead of adding to it: test_atlas is registered,
    // yet its square is not found and the sprite stays empty with a warning.
    GameObject* p = make(R"({"name": "K", "components": [{"type": "SpriteRenderer", "sprite": "test_atlas/square"}]})");
    EXPECT_FALSE(p->GetComponent<SpriteRenderer>()->sprite);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "sprite \"test_atlas/square\" not found"));
    // The lookup refers to the local atlas, so it must not outlive this test.
    SetSpriteLookup(nullptr);
}

TEST_F(SpriteAtlasTest, FontsAreNamedByRegistryNameOrFamily) {
    GameObject* o = make(R"({"name": "T", "components": [{"type": "Text", "font": "DejaVu Sans", "text": "x"}]})");
    EXPECT_EQ(o->GetComponent<Text>()->font, test::TestFont());
    GameObject* p = make(R"({"name": "U", "components": [{"type": "Text", "font": "Comic", "text": "x"}]})");
    // The field keeps showing that the requested font is missing; the fallback appears only in
    // resolvedFont().
    EXPECT_FALSE(p->GetComponent<Text>()->font);
    EXPECT_EQ(p->GetComponent<Text>()->resolvedFont(), test::TestFont());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "font \"Comic\" is not loaded; the default font is used"));
    log.clear();
    EXPECT_EQ(Font::FromMemory("broken", {1, 2, 3, 4}), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "font broken: not a TrueType or OpenType font"));
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST_F(SpriteAtlasTest, PackageEntriesLoadAsAtlasesBesideTheirPagesAndAsRegisteredFonts) {
    std::map<std::string, std::vector<uint8_t>> package;
    std::string json = test::TestAtlasJson();
    package["ui/test_atlas.atlas"] = std::vector<uint8_t>(json.begin(), json.end());
    package["ui/test_atlas.png"] = test::TestAtlasPng();
    auto read = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        auto it = package.find(name);
        if (it == package.end()) return std::nullopt;
        return it->second;
    };
    // The package holds the page under "ui/" only, so the loader has to look for it in the atlas's
    // own folder. The atlas name is the file name without folder and extension.
    auto atlas = LoadAtlasAsset("ui/test_atlas.atlas", package["ui/test_atlas.atlas"], read);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "test_atlas");
    EXPECT_EQ(atlas->spriteCount(), 4);
    // Loading an atlas does not register it; that is left to the caller. LoadFontAsset below does
    // register its font.
    EXPECT_FALSE(SpriteAtlasRegistry::Find("test_atlas"));

    auto bytes = files::ReadAll(test::kTestFontPath);
    ASSERT_TRUE(bytes);
    // With the registry emptied, the font loaded next becomes the default.
    FontRegistry::Clear();
    auto font = LoadFontAsset("font/Sans.ttf", *bytes);
    ASSERT_TRUE(font);
    EXPECT_EQ(FontRegistry::Find("Sans"), font);
    EXPECT_EQ(FontRegistry::Default(), font);
    EXPECT_EQ(LoadFontAsset("font/Bad.otf", {0, 1, 0, 0}), nullptr);
    // A font that fails to load must not leave an entry under its name.
    EXPECT_FALSE(FontRegistry::Find("Bad"));
}

} // namespace
} // namespace tw
