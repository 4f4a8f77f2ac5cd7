/*
 * Tests the atlas builder from SVG files to the packed page, mostly by running whole content
 * builds. The fixture writes a small content folder into a temporary directory, a test changes its
 * entry or files, and BuildContent turns it into bytes. ReadAtlasPackage and ReadAtlas then decode
 * those bytes back into JSON, sprite records and pixels, so the checks look at the output and not
 * at the builder's own data. Further tests call the rasteriser, the colour bleeding and the name
 * helper directly, and the last one checks the atlases built from the repository's real content.
 */
#include "content/Atlas.h"
#include "ToolTestSupport.h"
#include "content/AtlasPage.h"
#include "content/Build.h"
#include "content/Publish.h"
#include "content/Report.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::ReadText;
using testing::ReadTree;
using testing::ReadWithLibzip;
using testing::TempDir;
using testing::WriteFile;
using testing::ZipEntry;

// The viewBox equals the pixel size, so one unit in the body is one pixel at scale 1 and the tests
// can work out pixel positions from the shapes.
std::string Svg(int w, int h, const std::string& body) {
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="0 0 {} {}">{}</svg>)",
                       w, h, w, h, body);
}

struct Rect {
    int x, y, w, h;
    // Widens the gap required on all four sides; rectangles exactly `margin` apart do not overlap.
    // With x 0, w 20 and margin 4, a neighbour at x 24 is clear because 24 < 24 is false, while
    // one at x 23 overlaps if their rows meet too.
    bool overlaps(const Rect& o, int margin) const {
        return x - margin < o.x + o.w && o.x < x + w + margin && y - margin < o.y + o.h && o.y < y + h + margin;
    }
};

// The page is null if the image could not be decoded or the package was rejected, so a test checks
// it before it asks for pixels. The entries stay empty when the atlas was read from two plain
// files and not from a package.
struct BuiltAtlas {
    std::vector<ZipEntry> entries;
    nlohmann::json json;
    std::shared_ptr<Texture> page; // decoded the way the game decodes it
    std::map<std::string, nlohmann::json> sprites;

    // The JSON holds x, y, width and height in that order. An unknown sprite name throws from at()
    // and so fails the test.
    Rect rect(const std::string& name) const {
        const nlohmann::json& r = sprites.at(name).at("rect");
        return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    }
    // Four bytes per pixel, rows from the top: on a page 256 wide, pixel (3, 2) starts at byte (2
    // * 256 + 3) * 4 = 2060. There is no bounds check; the caller keeps x and y on the page.
    const uint8_t* pixel(int x, int y) const {
        return page->pixels().data() + (static_cast<size_t>(y) * page->width() + x) * 4;
    }
};

// Indexes the sprites by name. Two records with the same name would collapse into one, which the
// tests that compare the number of sprites would notice.
BuiltAtlas ReadAtlas(const Bytes& atlasJson, const Bytes& png) {
    BuiltAtlas atlas;
    atlas.json = nlohmann::json::parse(atlasJson.begin(), atlasJson.end());
    atlas.page = Texture::FromImage(png.data(), png.size());
    for (const nlohmann::json& s : atlas.json.at("sprites")) atlas.sprites[s.at("name").get<std::string>()] = s;
    return atlas;
}

// Relies on the order in the zip: the atlas JSON first, the PNG second. EXPECT is used because
// gtest's ASSERT macros need a function that returns void.
BuiltAtlas ReadAtlasPackage(const Bytes& package) {
    std::vector<ZipEntry> entries = ReadWithLibzip(package);
    EXPECT_EQ(entries.size(), 2u);
    // Returns an atlas with a null page instead of indexing entries that do not exist; the failure
    // has been recorded by the line above.
    if (entries.size() != 2) return {};
    BuiltAtlas atlas = ReadAtlas(Bytes(entries[0].data.begin(), entries[0].data.end()),
                                 Bytes(entries[1].data.begin(), entries[1].data.end()));
    // Moved only now, since the two byte copies above were read from these entries.
    atlas.entries = std::move(entries);
    return atlas;
}

// The pointer leads into the build's own list, so the build must be kept in a variable for as long
// as the result is used. Null means that no resource has that name.
const BuiltResource* Find(const ContentBuild& build, const std::string& name) {
    for (const BuiltResource& r : build.resources)
        if (r.name == name) return &r;
    return nullptr;
}

// A sprite folder of three SVGs (one solid, one with a transparent margin, one nine-sliced) and its sidecar.
class AtlasFixture : public ::testing::Test {
protected:
    // Also called in the middle of a test, by ProblemsAreNamedWithTheirFile, to put these files
    // back to their first state.
    void SetUp() override {
        WriteFile(src / "art/ui/solid.svg", Svg(20, 10, R"(<rect width="20" height="10" fill="#ff0000"/>)"));
        // The circle covers 8 to 24 in both directions, which leaves a transparent band 8 pixels
        // wide around it.
        WriteFile(src / "art/ui/dot.svg", Svg(32, 32, R"(<circle cx="16" cy="16" r="8" fill="#00ff00"/>)"));
        WriteFile(src / "art/ui/frame.svg",
                  Svg(64, 48, R"(<rect x="2" y="2" width="60" height="44" rx="12" fill="#2030c0"/>)"));
        // Must not become a sprite: the packing test counts three sprites from this folder.
        WriteFile(src / "art/ui/notes.txt", "not a sprite");
        // Sidecar members are named after sprites, without the extension. The four border numbers
        // all differ, so a mix-up in their order would show in the scale test.
        WriteFile(src / "art/ui/sprites.json", R"({ "frame": { "border": [16, 12, 18, 14], "pivot": [0.5, 0] } })");
        Content(R"("name": "reboot/ui/atlas_test.sa", "kind": "atlas", "sprites": "art/ui", "page": 256)");
    }

    // Replaces the whole content.json with a single entry, so a later call discards the entry
    // written by SetUp. The outer braces are added here; callers pass only the members.
    void Content(const std::string& entry) {
        WriteFile(src / "content.json", "{\"resources\": [\n  {" + entry + "}\n]}\n");
    }

    std::string BuildError() { return testing::BuildErrorText(src.path()); }

    TempDir src;
    TempDir out;
};

TEST_F(AtlasFixture, PacksEverySvgIntoOnePageBehindTheAtlasJson) {
    ContentBuild build = BuildContent(src.path(), nullptr);
    // Must be an ASSERT, since the next line takes the first resource.
    ASSERT_EQ(build.resources.size(), 1u);
    BuiltAtlas atlas = ReadAtlasPackage(build.resources[0].bytes);
    ASSERT_EQ(atlas.entries.size(), 2u);
    EXPECT_EQ(atlas.entries[0].name, "atlas_test.atlas") << "the game loads the first asset as the atlas";
    EXPECT_EQ(atlas.entries[1].name, "atlas_test.png");
    EXPECT_EQ(atlas.json.at("page"), "atlas_test.png");
    ASSERT_NE(atlas.page, nullptr);
    EXPECT_LE(atlas.page->width(), 256);
    EXPECT_LE(atlas.page->height(), 256);

    EXPECT_EQ(atlas.sprites.size(), 3u);
    std::map<std::string, std::pair<int, int>> sizes{{"solid", {20, 10}}, {"dot", {32, 32}}, {"frame", {64, 48}}};
    std::vector<Rect> rects;
    for (const auto& [name, size] : sizes) {
        ASSERT_TRUE(atlas.sprites.count(name)) << name;
        Rect r = atlas.rect(name);
        // The rectangle excludes the padding: a 20x10 SVG gives w 20 and h 10.
        EXPECT_EQ(std::make_pair(r.w, r.h), size) << name << " keeps its SVG's pixel size";
        // This and the three checks below keep the padding on the page as well; without that room
        // a sprite at the border could not have its edges extruded.
        EXPECT_GE(r.x, kAtlasPadding) << name;
        EXPECT_GE(r.y, kAtlasPadding) << name;
        EXPECT_LE(r.x + r.w + kAtlasPadding, atlas.page->width()) << name;
        EXPECT_LE(r.y + r.h + kAtlasPadding, atlas.page->height()) << name;
        rects.push_back(r);
    }
    // Each sprite brings its own padding, so two neighbours need twice that between them. Each
    // pair is compared once, as j starts behind i.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].overlaps(rects[j], 2 * kAtlasPadding)) << "sprites and their padding stay apart";
}

TEST_F(AtlasFixture, PixelsLandWhereTheRectSaysWithExtrudedEdges) {
    // The build is a temporary that lives until the end of this statement. That is enough, because
    // the atlas keeps decoded copies and no reference to the bytes.
    BuiltAtlas atlas = ReadAtlasPackage(BuildContent(src.path(), nullptr).resources[0].bytes);
    ASSERT_NE(atlas.page, nullptr);
    Rect solid = atlas.rect("solid"); // from the top left, y down
    auto isRed = [&](int x, int y) {
        const uint8_t* p = atlas.pixel(x, y);
        return p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255;
    };
    // Starts outside the sprite on purpose. The padding must repeat the edge colour at full alpha,
    // or filtering at the sprite's border would blend in something else. ASSERT stops at the first
    // wrong pixel instead of reporting hundreds.
    for (int y = solid.y - kAtlasPadding; y < solid.y + solid.h + kAtlasPadding; ++y)
        for (int x = solid.x - kAtlasPadding; x < solid.x + solid.w + kAtlasPadding; ++x)
            ASSERT_TRUE(isRed(x, y)) << "at " << x << "," << y << ": inside or in the extruded padding";

    Rect dot = atlas.rect("dot");
    const uint8_t* centre = atlas.pixel(dot.x + 16, dot.y + 16);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[3], 255);
    // Straight alpha; the transparent margin keeps the shape's colour so filtering does not darken the edge.
    const uint8_t* margin = atlas.pixel(dot.x + 16, dot.y + 5);
    // Row 5 is 11 pixels above the centre and the radius is 8, so this pixel lies 3 pixels outside
    // the circle: alpha 0, yet still green.
    EXPECT_EQ(margin[3], 0);
    EXPECT_EQ(margin[1], 255);
}

// Border and size are in pixels and grow with the scale, while the pivot is a fraction of the
// sprite and stays the same. At scale 2 the border number 18 becomes 36 and the width 64 becomes
// 128; at 0.5 the border number 14 becomes 7.
TEST_F(AtlasFixture, SidecarBordersPivotsAndScaleLandInTheJson) {
    struct Case {
        double scale;
        int w, h;
        std::vector<int> border;
    } cases[] = {{1.0, 64, 48, {16, 12, 18, 14}}, {2.0, 128, 96, {32, 24, 36, 28}}, {0.5, 32, 24, {8, 6, 9, 7}}};
    for (const Case& c : cases) {
        Content(fmt::format(R"("name": "a.sa", "kind": "atlas", "sprites": "art/ui", "scale": {})", c.scale));
        BuiltAtlas atlas = ReadAtlasPackage(BuildContent(src.path(), nullptr).resources[0].bytes);
        const nlohmann::json& frame = atlas.sprites.at("frame");
        EXPECT_EQ(frame.at("border").get<std::vector<int>>(), c.border) << c.scale;
        EXPECT_EQ(frame.at("pivot").get<std::vector<double>>(), (std::vector<double>{0.5, 0.0})) << c.scale;
        EXPECT_EQ(atlas.rect("frame").w, c.w) << c.scale;
        EXPECT_EQ(atlas.rect("frame").h, c.h) << c.scale;
        EXPECT_FALSE(atlas.sprites.at("solid").contains("border")) << "no border unless the sidecar gives one";
    }
}

// Settings are merged member by member: frame takes its border from art/splash and its pivot from
// art/ui, the folder it was included from.
TEST_F(AtlasFixture, IncludedSpritesKeepTheirOwnFoldersSettings) {
    WriteFile(src / "art/other/badge.svg", Svg(40, 40, R"(<rect width="40" height="40" rx="8" fill="#fff"/>)"));
    // The name "unrelated" matches no sprite here and must be accepted, because an included
    // sprite's folder may describe sprites this atlas does not take. In the atlas's own sidecar an
    // unknown name is an error, as the problem table shows.
    WriteFile(src / "art/other/sprites.json", R"({ "badge": { "border": [9, 9, 9, 9] }, "unrelated": {} })");
    // This folder holds no SVG, so both sprites of the atlas come from the include list.
    WriteFile(src / "art/splash/sprites.json", R"({ "frame": { "border": [20, 20, 20, 20] } })");
    Content(
        R"("kind": "atlas", "out": "splash/", "sprites": "art/splash", "include": ["art/other/badge.svg", "art/ui/frame.svg"])");
    ContentBuild build = BuildContent(src.path(), nullptr);
    // With no "atlas" member the files are named after the output folder; the test after this one
    // sets the member and gets first.atlas instead.
    const BuiltResource* json = Find(build, "splash/splash.atlas");
    const BuiltResource* png = Find(build, "splash/splash.png");
    ASSERT_TRUE(json && png);
    BuiltAtlas atlas = ReadAtlas(json->bytes, png->bytes);
    EXPECT_EQ(atlas.sprites.size(), 2u);
    EXPECT_EQ(atlas.sprites.at("badge").at("border").get<std::vector<int>>(), (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(atlas.sprites.at("frame").at("border").get<std::vector<int>>(), (std::vector<int>{20, 20, 20, 20}))
        << "the atlas's own sidecar overrides";
    EXPECT_EQ(atlas.sprites.at("frame").at("pivot").get<std::vector<double>>(), (std::vector<double>{0.5, 0.0}))
        << "and keeps what it does not override";
}

TEST_F(AtlasFixture, PlainOutputLiesBesideGameJsonAndOutsideIt) {
    WriteFile(src / "raw/notes.bin", "n");
    WriteFile(src / "content.json", R"({"resources": [
  {"name": "reboot/raw/notes.bin", "kind": "copy", "source": "raw/notes.bin"},
  {"kind": "atlas", "out": "splash", "atlas": "first", "sprites": "art/ui"}
]})");
    ContentBuild build = BuildContent(src.path(), nullptr);
    WriteResourceFolder(out / "p", ManifestOf(build), build.resources);
    std::set<std::string> files;
    for (const auto& [path, bytes] : ReadTree(out / "p")) files.insert(path);
    // The copied resource lands in a version folder, here V1, while the atlas files sit next to
    // game.json under their "out" path.
    EXPECT_EQ(files, (std::set<std::string>{"game.json", "V1/reboot/raw/notes.bin", "splash/first.atlas",
                                            "splash/first.png"}));
    std::string manifest = ReadText(out / "p/game.json");
    EXPECT_EQ(manifest.find("splash"), std::string::npos) << manifest;
    EXPECT_EQ(nlohmann::json::parse(ReadText(out / "p/splash/first.atlas")).at("page"), "first.png");

    // Plain files ship with the app only: a hot-update release neither lists nor carries them.
    PublishResult release = Publish({out / "p", src.path(), out / "r"}, nullptr);
    std::set<std::string> released;
    for (const auto& [path, bytes] : ReadTree(release.folder)) released.insert(path);
    // The splash files are in the built folder that Publish reads, yet they must be missing here.
    EXPECT_EQ(released, (std::set<std::string>{"game.json", "V1/reboot/raw/notes.bin", "history/game.1.json"}));
    EXPECT_TRUE(release.added.empty());
    EXPECT_EQ(release.unchanged, (std::vector<std::string>{"reboot/raw/notes.bin"}));
}

// Compares the finished packages, so anything that differs from run to run, such as a clock time
// in a zip entry or an unstable packing order, could make it fail.
TEST_F(AtlasFixture, TwoBuildsGiveIdenticalBytes) {
    Bytes first = BuildContent(src.path(), nullptr).resources[0].bytes;
    Bytes second = BuildContent(src.path(), nullptr).resources[0].bytes;
    EXPECT_EQ(first, second);
}

// Each case breaks one thing, in a file or in the entry. The numbers in the messages can be
// checked: borders of 12 and 12 need 24 pixels of a sprite 20 wide, and a 64x48 sprite with 2
// pixels of padding per side needs 68x52, too much for a 64x64 page. The misspelt name stands on
// the second line of its sidecar, hence the :2: in the message.
TEST_F(AtlasFixture, ProblemsAreNamedWithTheirFile) {
    struct Case {
        const char* what;
        const char* file; // written relative to the content folder; empty: only the entry changes
        const char* text;
        const char* entry;
        const char* expected; // regular expression on the error text
    } cases[] = {
        {"sidecar names no sprite", "art/ui/sprites.json", "{\n  \"frmae\": { \"border\": [1, 1, 1, 1] }\n}", nullptr,
         R"(art/ui/sprites\.json:2: no sprite "frmae" in this atlas)"},
        {"border wider than the sprite", "art/ui/sprites.json", R"({ "solid": { "border": [12, 0, 12, 0] } })", nullptr,
         R"(solid\.svg: nine-slice border \[12, 0, 12, 0\] does not fit the 20x10 sprite)"},
        {"unknown sidecar member", "art/ui/sprites.json", R"({ "solid": { "slice": 3 } })", nullptr,
         R"(unknown member "slice" of "solid")"},
        {"SVG without a pixel size", "art/ui/solid.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"/>)", nullptr,
         R"(solid\.svg:1: give the root <svg> a width and height in px)"},
        {"page not a power of two", "", "", R"("name": "a.sa", "kind": "atlas", "sprites": "art/ui", "page": 300)",
         R"("a\.sa": "page" 300 must be a power of two)"},
        {"sprites too big for the page", "", "", R"("name": "a.sa", "kind": "atlas", "sprites": "art/ui", "page": 64)",
         R"(frame\.svg: sprite "frame" is 64x48 pixels \(68x52 with padding\), larger than one 64x64 page of the atlas "a\.sa")"},
        {"both name and out", "", "", R"("name": "a.sa", "kind": "atlas", "sprites": "art/ui", "out": "splash")",
         R"(needs either a "name" .* or an "out" folder)"},
        {"out inside a version folder", "", "", R"("kind": "atlas", "sprites": "art/ui", "out": "V2/splash")",
         R"("out" "V2/splash" would mix plain files into the resource folders)"},
        {"no sprites folder", "", "", R"("name": "a.sa", "kind": "atlas", "sprites": "art/none")",
         R"(sprites folder "art/none" does not exist)"},
        {"a resource name without extension", "", "",
         R"("name": "reboot/ui/atlas", "kind": "atlas", "sprites": "art/ui")", R"(needs an extension)"},
    };
    for (const Case& c : cases) {
        // Undoes the previous case by rewriting the fixture's files. It deletes nothing, so a case
        // may only write files that SetUp itself writes; another file would stay and disturb the
        // cases after it.
        SetUp();
        if (*c.file) WriteFile(src / c.file, c.text);
        // A null entry keeps the valid one from SetUp, so that the error can come only from the
        // changed file.
        if (c.entry) Content(c.entry);
        std::string error = BuildError();
        // regex_search accepts a match anywhere in the text, so a pattern may leave out the path
        // in front of a file name.
        EXPECT_TRUE(std::regex_search(error, std::regex(c.expected))) << c.what << "\n  got: " << error;
    }
}

TEST(SvgRaster, AMissingRasteriserSaysWhatToInstall) {
    TempDir dir;
    WriteFile(dir / "a.svg", Svg(4, 4, ""));
    try {
        // The last argument names the program to run; this one is not expected on any machine,
        // which makes the test independent of what is installed.
        RasteriseSvg(dir / "a.svg", 4, 4, "tiltwise-no-such-rsvg-convert");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("librsvg2-bin"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("a.svg"), std::string::npos) << e.what();
    }
}

TEST(SvgRaster, ABrokenSvgFailsWithTheRasterisersMessage) {
    TempDir dir;
    // The text ends inside the rect tag, so it is not well-formed XML.
    WriteFile(dir / "broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect");
    EXPECT_THROW(RasteriseSvg(dir / "broken.svg", 4, 4), ContentError);
}

// Zero by zero means that no usable size was found. A viewBox or a child's width does not count,
// and neither do units such as cm. A px suffix and single quotes are accepted, and 8.4px gives the
// whole number 8.
TEST(SvgRaster, IntendedPixelSizeComesFromTheRootElement) {
    struct Case {
        const char* svg;
        int w, h;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30">)", 40, 30},
        {R"(<?xml version="1.0"?><svg height='12px' width='8.4px' viewBox="0 0 8 12">)", 8, 12},
        {R"(<svg viewBox="0 0 10 10"><rect width="5" height="5"/></svg>)", 0, 0},
        {R"(<svg width="10cm" height="10cm">)", 0, 0},
    };
    for (const Case& c : cases) {
        PixelSize size = SvgPixelSize(c.svg);
        EXPECT_EQ(size.width, c.w) << c.svg;
        EXPECT_EQ(size.height, c.h) << c.svg;
    }
}

TEST(AtlasPage, BleedingLeavesAlphaAndVisiblePixelsAlone) {
    // Three pixels in one row, four bytes each: the first is opaque, the other two are fully
    // transparent black.
    Image image{3, 1, {10, 20, 30, 255, 0, 0, 0, 0, 0, 0, 0, 0}};
    BleedColourIntoTransparency(image, 8);
    // The colour 10, 20, 30 also reaches the third pixel, which does not touch the visible one,
    // while both alpha values stay 0.
    EXPECT_EQ(image.pixels, (Bytes{10, 20, 30, 255, 10, 20, 30, 0, 10, 20, 30, 0}));
}

// Drops the folder and only the last extension, so a dot inside the name survives.
TEST(AtlasName, IsTheFileNameWithoutItsExtension) {
    EXPECT_EQ(AtlasNameOf("reboot/ui/atlas_main_compress.sa"), "atlas_main_compress");
    EXPECT_EQ(AtlasNameOf("atlas.v2.sa"), "atlas.v2");
}

// The shipped atlases: every sprite the screens use, first asset the atlas, nine-slice borders in place.
TEST(ShippedContent, TheAtlasesHoldEverySpriteTheScreensUse) {
    const ContentBuild& build = testing::RepositoryBuild();
    struct Expected {
        const char* resource;
        const char* atlas;
        std::vector<std::string> sprites;
    } atlases[] = {
        {"reboot/ui/atlas_main_compress.sa", "atlas_main_compress", {"white",
                                                                     "panel",
                                                                     "panel_dark",
                                                                     "button_green",
                                                                     "button_orange",
                                                                     "button_blue",
                                                                     "button_round_dark",
                                                                     "icon_settings",
                                                                     "icon_map",
                                                                     "icon_close",
                                                                     "icon_play",
                                                                     "icon_next",
                                                                     "icon_retry",
                                                                     "icon_lock",
                                                                     "icon_music",
                                                                     "icon_sound",
                                                                     "icon_vibrate",
                                                                     "icon_privacy",
                                                                     "icon_terms",
                                                                     "icon_back",
                                                                     "star_on",
                                                                     "star_off",
                                                                     "star_slot",
                                                                     "star_small_on",
                                                                     "star_small_off",
                                                                     "card_1",
                                                                     "card_2",
                                                                     "card_current_ring",
                                                                     "toggle_on",
                                                                     "toggle_off",
                                                                     "toggle_knob",
                                                                     "slider_bg",
                                                                     "slider_fill",
                                                                     "tip_box",
                                                                     "glow"}},
        {"reboot/ui/atlas_main_hightquality.sa",
         "atlas_main_hightquality",
         {"logo", "title_star", "ball_hero", "confetti_1", "confetti_2", "confetti_3"}},
    };
    for (const Expected& e : atlases) {
        const BuiltResource* r = Find(build, e.resource);
        ASSERT_NE(r, nullptr) << e.resource;
        BuiltAtlas atlas = ReadAtlasPackage(r->bytes);
        ASSERT_NE(atlas.page, nullptr) << e.resource;
        EXPECT_EQ(atlas.entries[0].name, std::string(e.atlas) + ".atlas");
        EXPECT_LE(atlas.page->width(), 2048);
        EXPECT_LE(atlas.page->height(), 2048);
        // Checks one direction only: an atlas may hold more sprites than this list names. A new
        // sprite that a screen needs has to be added here to be covered.
        for (const std::string& sprite : e.sprites)
            EXPECT_TRUE(atlas.sprites.count(sprite)) << e.atlas << "/" << sprite;
    }
    // The Find result is used without a null check because the loop above has already asserted
    // that this resource exists.
    BuiltAtlas main = ReadAtlasPackage(Find(build, "reboot/ui/atlas_main_compress.sa")->bytes);
    EXPECT_EQ(main.sprites.at("panel").at("border").get<std::vector<int>>(), (std::vector<int>{64, 64, 64, 64}));
    EXPECT_EQ(main.sprites.at("slider_fill").at("border").get<std::vector<int>>(), (std::vector<int>{20, 20, 20, 20}));
    EXPECT_EQ(main.rect("card_1").w, 220);
    EXPECT_EQ(main.rect("icon_play").w, 128);

    // Collects the names of the files written outside the versioned resource folders, so the next
    // loop proves both that a file was built and that it is marked as plain.
    std::set<std::string> plain;
    for (const BuiltResource& r : build.resources)
        if (r.plain) plain.insert(r.name);
    for (const char* file :
         {"splash/splash.atlas", "splash/splash.png", "splash/Lato-Black.ttf", "splash/Lato-Bold.ttf"})
        EXPECT_TRUE(plain.count(file)) << file;
    BuiltAtlas splash = ReadAtlas(Find(build, "splash/splash.atlas")->bytes, Find(build, "splash/splash.png")->bytes);
    for (const char* sprite : {"logo", "tip_box", "slider_bg", "slider_fill", "splash_bg"})
        EXPECT_TRUE(splash.sprites.count(sprite)) << sprite;
    Manifest manifest = ManifestOf(build);
    // A null result is the wanted outcome here: the manifest must not know the file.
    EXPECT_EQ(manifest.Find("splash/splash.atlas"), nullptr) << "the first scene's files stay out of game.json";
}

} // namespace
} // namespace tw::content
