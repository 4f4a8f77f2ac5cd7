/*
 * Exercises loading sprite atlases and fonts from resource packages and handing their sprites to
 * images, against global registries that templates also read. The fixture empties those registries
 * around each test and builds a fresh AtlasManager, so atlas names from one test cannot collide
 * with the next. Packages go in through test::Respond, and the results are then compared between
 * the manager's own dictionary, the global registry and the images or templates using the sprites.
 * Captured log lines count as results too: a missing image or atlas is reported there, while a
 * faulty package throws.
 */
#include "resources/AtlasManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIAssets.h"
#include "platform/ui/UIRegistration.h"
#include "resources/AtlasLoader.h"
#include "resources/FontManager.h"
#include "resources/Packages.h"
#include "support/EngineFixture.h"

#include <stdexcept>

namespace tw {
namespace {

// The part between the last slash and the last dot, atlas_main_compress, becomes the dictionary
// key. The tests spell that key out literally, so both must change together.
const std::string kCompress = "reboot/ui/atlas_main_compress.sa";

class AtlasManagerTest : public test::EngineFixture {
protected:
    // The registries are emptied before the manager exists, so it starts with no atlas names
    // taken. The asset kinds and components are registered here because one test instantiates a
    // template that names an Image and a sprite by text.
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterUIAssetKinds();
        RegisterUIComponents();
        SpriteAtlasRegistry::Clear();
        FontRegistry::Clear();
        atlases = std::make_unique<AtlasManager>();
        atlases->InitAtlasManager();
    }
    void TearDown() override {
        // The manager goes first, while the registries and the base fixture are still in place, in
        // the reverse order of SetUp.
        atlases.reset();
        SpriteAtlasRegistry::Clear();
        FontRegistry::Clear();
        EngineFixture::TearDown();
    }
    std::shared_ptr<WebRequest> respond(const std::string& name, const test::Bytes& bytes) {
        return test::Respond(appData->path(), name, bytes);
    }
    // The package content is the same for every resName, so the argument decides only the atlas
    // name. A second call with the same file name in one test would throw as a duplicate.
    void appendCards(const std::string& resName = kCompress) {
        atlases->AppendAtlas(resName,
                             respond("cards.sa", test::AtlasPackage("atlas_main_compress", {"card_1", "card_2"})));
    }
    Image* image() { return GameObject::Create("image")->AddComponent<Image>(); }
    int errors() const {
        int n = 0;
        // Each comparison adds 0 or 1, so the sum is the number of Error lines; Info lines do not
        // count.
        for (const auto& line : log.lines()) n += line.level == LogLevel::Error;
        return n;
    }

    std::unique_ptr<AtlasManager> atlases;
};

TEST_F(AtlasManagerTest, TheAtlasIsNamedAfterTheFileNameOfItsResource) {
    struct Case {
        std::string resName, atlasName;
    };
    // Only the last dot after the last slash ends the name: "a.b/c.d.sa" loses its folder and
    // ".sa" and gives "c.d".
    for (const Case& c : {Case{"reboot/ui/atlas_main_compress.sa", "atlas_main_compress"},
                          Case{"reboot/ui/atlas_main_hightquality.sa", "atlas_main_hightquality"},
                          Case{"flat.sa", "flat"}, Case{"a.b/c.d.sa", "c.d"}}) {
        // The package calls its atlas "anything", which shows that the key comes from the resource
        // path and not from the content.
        atlases->AppendAtlas(c.resName, respond("p.sa", test::AtlasPackage("anything", {"card_1"})));
        // This must stop the test on failure, because operator[] on the next line would insert a
        // null entry for a missing name and upset the size check at the end.
        ASSERT_EQ(atlases->atlasDict.count(c.atlasName), 1u) << c.resName;
        EXPECT_EQ(SpriteAtlasRegistry::Find(c.atlasName), atlases->atlasDict[c.atlasName])
            << "templates find it under the same name";
    }
    EXPECT_EQ(atlases->atlasDict.size(), 4u);
}

TEST_F(AtlasManagerTest, FaultyPackagesAndNamesRaiseToTheCaller) {
    // One atlas is registered up front so that the duplicate case, in another folder but with the
    // same file name, has something to collide with.
    appendCards();
    struct Case {
        const char* what;
        std::string resName;
        std::shared_ptr<WebRequest> response;
        std::string reason; // part of the error's text
    };
    const test::Bytes picture = test::SquaresPng({{1, 2, 3}});
    // In "reboot.v2/ui/atlas" the only dot sits in a folder name, so a plain search for the last
    // dot would find one; the name must still be refused.
    const std::vector<Case> cases = {
        {"a duplicate atlas name", "other/atlas_main_compress.sa", respond("d.sa", test::AtlasPackage("x", {"a"})),
         "already registered"},
        {"bytes that are no package", "reboot/ui/broken.sa", respond("b.sa", test::ToBytes("not a zip")),
         "is not a resource package"},
        {"a package without an atlas first", "reboot/ui/picture.sa",
         respond("p.sa", test::MakeZip({{"pic.png", picture}})), "is not a sprite atlas"},
        {"a name without a dot after its last slash", "reboot.v2/ui/atlas",
         respond("n.sa", test::AtlasPackage("y", {"a"})), "has no \".\" after its last \"/\""},
        {"no response", "reboot/ui/none.sa", nullptr, "no response"},
    };
    for (const Case& c : cases) {
        try {
            atlases->AppendAtlas(c.resName, c.response);
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << c.what << " raised nothing";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Only the atlas from appendCards is left, so no failed append added an entry to the
    // dictionary.
    EXPECT_EQ(atlases->atlasDict.size(), 1u);
    EXPECT_EQ(SpriteAtlasRegistry::Find("atlas"), nullptr);
}

TEST_F(AtlasManagerTest, SpritesAreCopiesAndAMissingOneIsNothing) {
    appendCards();
    auto copy = atlases->GetSprite("atlas_main_compress", "card_1");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "card_1(Clone)");
    EXPECT_NE(copy, atlases->atlasDict["atlas_main_compress"]->FindSprite("card_1"));
    // The first copy is still held here, so its address cannot be reused and differing pointers do
    // prove a second object.
    EXPECT_NE(copy, atlases->GetSprite("atlas_main_compress", "card_1")) << "every call makes a new copy";
    EXPECT_EQ(atlases->GetSprite("atlas_main_compress", "card_9"), nullptr);
    EXPECT_EQ(atlases->GetSprite("atlas_unknown", "card_1"), nullptr);
}

TEST_F(AtlasManagerTest, ASecondSpriteOnTheSameImageDropsTheFirstCopyQuietly) {
    appendCards();
    Image* img = image();
    atlases->SetSpriteToImage(img, "atlas_main_compress", "card_1");
    // A weak pointer watches the copy without keeping it alive; a shared one would make the
    // expired check below fail.
    std::weak_ptr<Sprite> first = img->sprite;
    ASSERT_FALSE(first.expired());
    atlases->SetSpriteToImage(img, "atlas_main_compress", "card_2");
    EXPECT_TRUE(first.expired()) << "the image owned the first copy";
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->name(), "card_2(Clone)");
    EXPECT_EQ(errors(), 0);
}

TEST_F(AtlasManagerTest, ALayoutSpriteIsReportedAndReplaced) {
    appendCards();
    GameObject* made = Template::Instantiate(Template::ParseText(
        R"({"name": "card", "components": [{"type": "Image", "sprite": "atlas_main_compress/card_1"}]})", "card"));
    Image* img = made->GetComponent<Image>();
    ASSERT_TRUE(img->sprite);
    // The plain name, without "(Clone)", shows that the template gave the image the atlas's sprite
    // and not a copy made by GetSprite.
    ASSERT_EQ(img->sprite->name(), "card_1");

    atlases->SetSpriteToImage(img, "atlas_main_compress", "card_2");
    // The expected message ends with the name of the sprite being displaced, here card_1.
    EXPECT_TRUE(log.contains(LogLevel::Error, "请处理预设,含有动态加载图集的Image请置为null,card_1"));
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->name(), "card_2(Clone)");
    EXPECT_TRUE(atlases->atlasDict["atlas_main_compress"]->FindSprite("card_1")) << "the atlas keeps its own sprite";
}

TEST_F(AtlasManagerTest, AnUnknownAtlasLeavesTheImageEmpty) {
    appendCards();
    Image* img = image();
    atlases->SetSpriteToImage(img, "atlas_main_compress", "card_1");
    // The failed lookup also clears the card_1 copy set just before, rather than leaving the old
    // picture in place.
    atlases->SetSpriteToImage(img, "atlas_elsewhere", "card_1");
    EXPECT_EQ(img->sprite, nullptr);
    atlases->SetSpriteToImage(nullptr, "atlas_main_compress", "card_1");
    EXPECT_TRUE(log.contains(LogLevel::Error, "SetSpriteToImage: no image for atlas_main_compress/card_1"));
}

TEST_F(AtlasManagerTest, TheAtlasLoaderAnswersRequestsOnceTheAtlasIsLoaded) {
    GameObject* host = GameObject::Create("atlas loader");
    AtlasLoader* loader = host->AddComponent<AtlasLoader>();
    EXPECT_EQ(SpriteAtlasRegistry::AtlasRequested().listenerCount(), 1);

    // Before the boot atlases: the request is logged, nothing answers, and the sprite stays undrawn.
    EXPECT_EQ(ResolveSpriteRef("atlas_main_compress/card_1"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Info, "加载了:atlas_main_compress"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "atlas_main_compress - Atlas is not ready ."));

    appendCards();
    auto sprite = ResolveSpriteRef("atlas_main_compress/card_1");
    ASSERT_TRUE(sprite) << "templates find a registered atlas without a request";
    std::shared_ptr<SpriteAtlas> answered;
    // The callback runs before RequestAtlas returns, since the next line already reads the
    // captured variable.
    loader->RequestAtlas("atlas_main_compress", [&](const std::shared_ptr<SpriteAtlas>& a) { answered = a; });
    EXPECT_EQ(answered, atlases->atlasDict["atlas_main_compress"]);

    // An atlas that left the engine's registry is handed over again through the request.
    SpriteAtlasRegistry::Remove("atlas_main_compress");
    // Without this, the "not ready" line from the first request would still be counted below.
    log.clear();
    EXPECT_TRUE(ResolveSpriteRef("atlas_main_compress/card_2"));
    EXPECT_EQ(log.count("Atlas is not ready"), 0);

    host->SetActive(false);
    EXPECT_EQ(SpriteAtlasRegistry::AtlasRequested().listenerCount(), 0) << "a disabled loader no longer listens";
}

TEST_F(AtlasManagerTest, FontsAreAvailableAfterAppendFonts) {
    FontManager fonts;
    fonts.InitFontManager();
    EXPECT_EQ(FontManager::inst, &fonts);
    const test::Bytes ttf = test::ToBytes(test::ReadFile(test::kFontFile));
    ASSERT_FALSE(ttf.empty()) << test::kFontFile;
    // The package lists a text file before the font, so loading must get past entries that are not
    // fonts. The font is found by its file name, DejaVuSans, while its family name has a space.
    fonts.AppendFonts(respond(
        "en.font", test::MakeZip({{"fonts/README.txt", test::ToBytes("about")}, {"fonts/DejaVuSans.ttf", ttf}})));
    ASSERT_TRUE(fonts.fontBundle);
    auto font = FontRegistry::Find("DejaVuSans");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_TRUE(font->HasGlyph('A'));

    EXPECT_THROW(fonts.AppendFonts(respond("bad.font", test::ToBytes("no zip"))), std::runtime_error);
    EXPECT_THROW(fonts.AppendFonts(nullptr), std::runtime_error);
}

TEST(AtlasManagerLifetime, ManagersForgetThemselvesWhenTheyGo) {
    auto atlases = std::make_unique<AtlasManager>();
    atlases->InitAtlasManager();
    auto fonts = std::make_unique<FontManager>();
    fonts->InitFontManager();
    // The managers are destroyed before the static pointers are read, so the checks show that inst
    // becomes null instead of dangling.
    atlases.reset();
    fonts.reset();
    EXPECT_EQ(AtlasManager::inst, nullptr);
    EXPECT_EQ(FontManager::inst, nullptr);
}

} // namespace
} // namespace tw
