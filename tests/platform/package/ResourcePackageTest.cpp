/*
 * Checks ResourcePackage against zip archives built in memory: how entries become asset names, how
 * an extension picks the loader, and which message a failure leaves. The fixture's open() zips a
 * list of entries and opens the result; the tests then load by name and look at the asset, the log
 * or lastError(). Names outlast Unload() but reading does not, so loaded assets have to stand on
 * their own. The bad-archive and damage tests call ResourcePackage::Open directly with bytes that
 * are wrong on purpose.
 */
#include "Builders.h"

#include "platform/core/Template.h"
#include "platform/package/ModelAsset.h"
#include "platform/package/ResourcePackage.h"
#include "platform/render/Texture.h"
#include "support/EngineFixture.h"

#include <random>

namespace tw::test {
namespace {

// One pixel wide and two rows high, so the second row starts at byte 4 with the value 40, which
// the texture test looks for.
const Bytes kPng = MakePng(1, 2, {10, 20, 30, 255, 40, 50, 60, 255});
const std::string kTemplate = R"({"name": "Star", "children": [{"name": "Glow"}]})";

class ResourcePackageTest : public EngineFixture {
protected:
    std::shared_ptr<ResourcePackage> open(const std::vector<ZipEntry>& entries, const std::string& name = "test.sa") {
        auto package = ResourcePackage::Open(MakeZip(entries), name);
        EXPECT_TRUE(package);
        return package;
    }
};

// A folder entry gives no asset, and the rest keep the archive's order instead of being sorted.
TEST_F(ResourcePackageTest, AssetsAreTheFilesInEntryOrder) {
    auto package = open({{"zeta/b.png", kPng},
                         {"folder/", {}},
                         {"alpha.tpl", ToBytes(kTemplate)},
                         {"c.bin", {1, 2, 3}},
                         {"a.png", kPng}});
    EXPECT_EQ(package->entryNames(), (std::vector<std::string>{"zeta/b.png", "alpha.tpl", "c.bin", "a.png"}));
    EXPECT_EQ(package->GetAllAssetNames(), (std::vector<std::string>{"zeta/b", "alpha", "c", "a"}));
}

struct NameCase {
    const char* name;
    bool found;
};

class AssetNames : public ResourcePackageTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AssetNames, MatchPathStemOrFileNameIgnoringCase) {
    auto package = open({{"ui/Icons/Star.png", kPng}});
    EXPECT_EQ(package->Contains(GetParam().name), GetParam().found);
    EXPECT_EQ(package->LoadTexture(GetParam().name) != nullptr, GetParam().found);
}

// A name may be the full path or the bare file name, each with or without its extension. Part of a
// path, icons/star, and part of a name, sta, find nothing.
INSTANTIATE_TEST_SUITE_P(Cases, AssetNames,
                         ::testing::Values(NameCase{"ui/Icons/Star.png", true}, NameCase{"ui/icons/star", true},
                                           NameCase{"Star", true}, NameCase{"star.png", true}, NameCase{"STAR", true},
                                           NameCase{"icons/star", false}, NameCase{"sta", false}));

TEST_F(ResourcePackageTest, KindFollowsTheExtension) {
    GlbBuilder glb;
    glb.addNode("only", glb.addMesh("m", {{GltfBox({0, 0, 0}, {1, 1, 1}), -1}}), -1);
    auto package =
        open({{"pic.png", kPng}, {"star.tpl", ToBytes(kTemplate)}, {"maze.glb", glb.bytes()}, {"raw.bin", {7, 8}}});

    auto texture = package->LoadTexture("pic");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->pixels()[4], 40) << "second row";
    EXPECT_EQ(texture->name(), "pic");

    TemplatePtr star = package->LoadTemplate("star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->name, "Star");
    EXPECT_EQ(star->children.size(), 1u);

    auto model = package->LoadModel("maze");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name(), "maze");
    EXPECT_EQ(model->nodes().size(), 1u);

    EXPECT_EQ(package->LoadBytes("raw"), (Bytes{7, 8}));
    // LoadBytes hands back the entry as it was packed, here the encoded PNG, and needs no loader
    // for the extension. That is why raw.bin can be read as bytes but not loaded as an asset.
    EXPECT_EQ(package->LoadBytes("pic"), kPng) << "any entry's bytes";
    EXPECT_EQ(package->LoadAsset("raw"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Resource package \"test.sa\": no loader for \"raw.bin\""));
}

TEST_F(ResourcePackageTest, ATypedLoadSkipsEntriesOfAnotherKind) {
    auto package = open({{"common.tpl", ToBytes(kTemplate)}, {"common.png", kPng}});
    // Both entries answer to "common", and the template comes first in the archive.
    EXPECT_TRUE(package->LoadAsset("common")->is<const TemplateNode>()) << "untyped: the first match";
    EXPECT_TRUE(package->LoadTexture("common"));
    EXPECT_TRUE(package->Load<const TemplateNode>("common"));
    // The name exists but no entry of that kind does, so the message differs from the one for a
    // missing name.
    EXPECT_EQ(package->LoadModel("common"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"common\" is not a model"));
    EXPECT_TRUE(package->LoadTexture("")) << "no name: the first texture";
}

TEST_F(ResourcePackageTest, LoadedAssetsAreSharedAndOutliveTheUnload) {
    auto package = open({{"pic.png", kPng}});
    auto first = package->LoadAsset("");
    // The second load has to return the same object and not a new copy of the image.
    EXPECT_EQ(package->LoadAsset("pic"), first);
    auto texture = first->as<Texture>();
    package->Unload();
    EXPECT_FALSE(package->isLoaded());
    EXPECT_EQ(texture->pixels()[0], 10);
    // Fails even though the texture loaded earlier is still held here. The message below names
    // pic.png, so the name is still resolved before the read is refused.
    EXPECT_EQ(package->LoadTexture("pic"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Resource package \"test.sa\": is unloaded; cannot read \"pic.png\""));
    EXPECT_EQ(package->GetAllAssetNames(), std::vector<std::string>{"pic"}) << "the names stay";
}

// A kind another module adds: a JSON file that names an image beside it, as sprite atlases do.
struct PageList {
    std::shared_ptr<Texture> page;
};

TEST_F(ResourcePackageTest, OtherModulesAddLoadersThatReadBesideThem) {
    // The extension picks this loader, and its type lets Load<PageList> accept the result. A null
    // return is reported as an unusable "page list", the words given at registration.
    AssetLoaders::Register<PageList>(".pages", "page list", [](const AssetSource& s) {
        auto list = std::make_shared<PageList>();
        // The text of the .pages entry is itself an asset name. "ui" matches both ui.pages and
        // ui.png, and the typed load passes over the page list to reach the image.
        list->page = s.package.LoadTexture(std::string(s.bytes.begin(), s.bytes.end()));
        return list->page ? list : nullptr;
    });
    // Given in capitals and without a dot, this extension must still serve self.loop.
    AssetLoaders::Register<PageList>("LOOP", "page list", [](const AssetSource& s) {
        // Asks for the entry that is being loaded right now. Without a guard in the package this
        // would call itself without end.
        s.package.LoadAsset(s.entry);
        return std::shared_ptr<PageList>();
    });
    auto package = open({{"ui.pages", ToBytes("ui")},
                         {"ui.png", kPng},
                         {"broken.pages", ToBytes("nothing")},
                         {"self.loop", ToBytes("")}});
    auto pages = package->Load<PageList>("ui");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->page, package->LoadTexture("ui"));
    EXPECT_EQ(package->Load<PageList>("broken"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"broken.pages\" is not a usable page list"));
    EXPECT_EQ(package->LoadAsset("self"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"self.loop\" refers to itself"));
}

TEST_F(ResourcePackageTest, AssetsThatDoNotLoadGiveErrors) {
    // Three entries share the name "bad", so each typed load must choose its own kind before the
    // content fails.
    auto package = open({{"bad.png", ToBytes("not a picture")},
                         {"bad.tpl", ToBytes("{\"name\": 3}")},
                         {"bad.glb", ToBytes("glTF but not really")}});
    EXPECT_EQ(package->LoadTexture("bad"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"bad.png\" is not a usable texture (not a PNG or JPG image"));
    EXPECT_EQ(package->LoadTemplate("bad"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "\"bad.tpl\" is not a usable template (test.sa/bad.tpl: \"name\" must be a string)"));
    EXPECT_EQ(package->LoadModel("bad"), nullptr);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "\"bad.glb\" is not a usable model (model \"bad\": not a binary glTF model"));
    EXPECT_EQ(package->LoadAsset("missing"), nullptr);
    EXPECT_EQ(package->lastError(), "Resource package \"test.sa\": has no asset \"missing\"");
}

TEST_F(ResourcePackageTest, InstantiatesTemplatesAndModelsOnly) {
    auto package = open({{"star.tpl", ToBytes(kTemplate)}, {"pic.png", kPng}});
    GameObject* star = Instantiate(*package->LoadAsset("star"));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name(), "Star");
    EXPECT_NE(star->Find("Glow"), nullptr);
    EXPECT_EQ(Instantiate(*package->LoadAsset("pic")), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"pic.png\" is a texture and cannot be instantiated"));
}

struct BadArchive {
    const char* what;
    Bytes (*bytes)();
    const char* error;
};

class BadArchives : public ResourcePackageTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchives, AreRefusedWithAClearError) {
    std::string error;
    EXPECT_EQ(ResourcePackage::Open(GetParam().bytes(), "bad.sa", &error), nullptr);
    EXPECT_EQ(error.rfind("Resource package \"bad.sa\": ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_TRUE(log.contains(LogLevel::Error, error));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadArchives,
                         ::testing::Values(BadArchive{"empty", [] { return Bytes{}; }, "no bytes"},
                                           BadArchive{"text", [] { return ToBytes("<html>404 Not Found</html>"); },
                                                      "not a zip archive"},
                                           BadArchive{"cut",
                                                      [] {
                                                          Bytes b = MakeZip({{"a.png", kPng}, {"b.png", kPng}});
                                                          // A zip without a comment ends with a directory
                                                          // record of 22 bytes, so cutting 30 removes that
                                                          // record whole and the reader has nothing to find
                                                          // the entries by.
                                                          b.resize(b.size() - 30);
                                                          return b;
                                                      },
                                                      "not a zip archive"},
                                           BadArchive{"folders only",
                                                      [] {
                                                          return MakeZip({{"a/", {}}, {"b/", {}}});
                                                      },
                                                      "holds no assets"},
                                           BadArchive{"no entries",
                                                      [] {
                                                          // A bare end record, "PK" 5 6 with its counts at
                                                          // zero, is a valid zip without entries, so the
                                                          // refusal must come from the lack of assets.
                                                          Bytes endOfDirectory(22, 0);
                                                          endOfDirectory[0] = 'P', endOfDirectory[1] = 'K',
                                                          endOfDirectory[2] = 5, endOfDirectory[3] = 6;
                                                          return endOfDirectory;
                                                      },
                                                      "holds no assets"}));

TEST_F(ResourcePackageTest, DamagedEntryDataIsAnErrorNotACrash) {
    Bytes png(4000, 0);
    for (size_t i = 0; i < png.size(); ++i) png[i] = static_cast<uint8_t>(i * 7);
    Bytes zip = MakeZip({{"pic.png", png}}, false);
    // Stored, not compressed: the data follows the 30-byte local header and the name.
    zip[30 + 7 + 100] ^= 0xff;
    // The changed byte is at 30 + 7 + 100 = 137, where 7 is the length of "pic.png": byte 100 of
    // the data, turned from 188 into 67.
    auto package = ResourcePackage::Open(zip, "crc.sa");
    // The directory is untouched, so opening works; the damage shows when the entry is read and
    // its checksum no longer fits.
    ASSERT_TRUE(package);
    // No value at all, rather than empty bytes, keeps a damaged entry apart from an empty one.
    EXPECT_EQ(package->LoadBytes("pic"), std::nullopt);
    EXPECT_NE(package->lastError().find("\"pic.png\" is damaged"), std::string::npos) << package->lastError();
}

TEST_F(ResourcePackageTest, RandomDamageNeverCrashes) {
    GlbBuilder glb;
    glb.addNode("only", glb.addMesh("m", {{GltfBox({0, 0, 0}, {1, 1, 1}), -1}}), -1);
    const Bytes good = MakeZip({{"pic.png", kPng}, {"star.tpl", ToBytes(kTemplate)}, {"maze.glb", glb.bytes()}});
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = good;
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        auto package = ResourcePackage::Open(bytes, "damaged.sa");
        // Refusing the archive is a good result too; the loads below are for those that still
        // open.
        if (!package) continue;
        // Results are ignored, as a load may well fail here. Trying both calls reaches the
        // decoders as well as the plain unpacking.
        for (const std::string& name : package->GetAllAssetNames()) {
            package->LoadAsset(name);
            package->LoadBytes(name);
        }
    }
    SUCCEED();
}

} // namespace
} // namespace tw::test
