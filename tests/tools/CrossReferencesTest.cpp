// The content build refuses a broken reference at the line that uses it, names a sprite too large for its page,
// and warns about files that no rule takes.
#include "ToolTestSupport.h"
#include "content/Build.h"
#include "content/Report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteFile;

// The size goes into both the root and the rectangle, so the shape fills the whole picture and the
// sprite has exactly the size that the messages quote.
std::string Svg(int w, int h) {
    return fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}"><rect width="{}" height="{}" fill="#fff"/></svg>)",
        w, h, w, h);
}

// Changes the first occurrence only, so `from` must be specific enough to hit the intended place.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(file);
    size_t at = text.find(from);
    // A failed assertion leaves this function, not the calling test, which goes on with the file
    // unchanged.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    WriteFile(file, text.replace(at, from.size(), to));
}

// 1-based line of the first occurrence of `needle` in the file.
int LineOf(const fs::path& file, const std::string& needle) {
    std::string text = ReadText(file);
    size_t at = text.find(needle);
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// The silent breakages an author hits first, on a copy of the shipped content.
TEST(CrossReferences, BreakingTheShippedContentIsRefusedAtTheLineThatNeedsIt) {
    // The edited file and the blamed file are separate fields because they often differ: deleting
    // text 1041 from the text table must be reported in code-references.txt, where it is needed.
    struct Case {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
        const char* usedAt; // the line of this file (relative to the copy) that must be named
        const char* usedLine;
        const char* message;
    } cases[] = {
        {"the Play button's text deleted", "texts/en.json", "{ \"id\": 1041, \"name\": \"Play\" },", "",
         "code-references.txt", "text 1041 ",
         "text 1041 is not in texts/en.json; the game's code uses it in src/app/WebState.cpp, src/ui/UIHome.cpp"},
        {"a sprite misspelt in the UI root", "ui/uimain.tpl", "atlas_main_compress/icon_play\"",
         "atlas_main_compress/icon_plya\"", "ui/uimain.tpl", "icon_plya",
         "sprite \"atlas_main_compress/icon_plya\" is not in the atlas \"atlas_main_compress\" (did you mean "
         "\"icon_play\"?)"},
        {"the text of a template label deleted", "texts/en.json", "{ \"id\": 1055, \"name\": \"Levels\" },", "",
         "ui/uimain.tpl", "\"textId\": 1055", "text 1055 is not in texts/en.json"},
        {"the clip the settings screen plays renamed", "sounds/sounds.json", "\"name\": \"button\"",
         "\"name\": \"buttons\"", "code-references.txt", "clip button ",
         "sound clip \"button\" is in no sound package (did you mean \"buttons\"?); the game's code uses it in "
         "src/ui/UISetting.cpp"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh copy, so one breakage can't hide or add to the next and the
        // repository's own content stays untouched.
        TempDir dir;
        fs::path content = fs::path(dir.path()) / "content";
        fs::copy(testing::RepositoryContent(), content, fs::copy_options::recursive);
        Replace(content / c.file, c.from, c.to);
        try {
            BuildContent(content, nullptr);
            // Records the failure without ending the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": built";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), (content / c.usedAt).string()) << c.what;
            // The line is looked up after the edit, so `usedLine` must be text that exists in the
            // broken copy, such as the misspelt "icon_plya" and not the original name.
            EXPECT_EQ(e.line(), LineOf(content / c.usedAt, c.usedLine)) << c.what;
            // Without this check, a needle that is not found would give 0 and agree with an error
            // that carries no line.
            EXPECT_NE(e.line(), 0) << c.what;
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
}

TEST(CrossReferences, TheShippedContentBuildsWithoutAWarning) {
    // Comparing with an empty list, instead of asking for its size, makes a failure print the
    // warnings themselves.
    EXPECT_EQ(testing::RepositoryBuild().warnings, std::vector<std::string>{});
}

// A content folder with one of every kind that defines or uses a name: an atlas, a font, sounds, texts, a
// template package, a copied scene and the code's list.
class ReferenceFixture : public ::testing::Test {
protected:
    // Also called by hand from the error test to restore the sources, so it has to rewrite every
    // file that a case there edits or removes.
    void SetUp() override {
        WriteFile(src / "art/ui/play.svg", Svg(8, 8));
        WriteFile(src / "art/ui/star.svg", Svg(8, 8));
        WriteFile(src / "texts/en.json", R"([{ "id": 1041, "name": "Play" }])");
        WriteFile(src / "sounds/sounds.json",
                  R"({"clips": [{"name": "star", "duration": 0.05, "voices": [{"wave": "sine", "frequency": 880}]}]})");
        // Each component has its own line because the expected errors name line and column. The
        // column is where the key starts: "sprite" of Icon begins at 2:53, and the longer name
        // Icon2 moves it to 5:54. The sprite icons/play is used twice on purpose, to show that
        // both uses are reported.
        WriteFile(src / "ui/root.tpl",
                  "{\"name\": \"Root\", \"children\": [\n"
                  "  {\"name\": \"Icon\", \"components\": [{\"type\": \"Image\", \"sprite\": \"icons/play\"}]},\n"
                  "  {\"name\": \"Label\", \"components\": [{\"type\": \"Text\", \"font\": \"Lato-Bold\"}]},\n"
                  "  {\"name\": \"Chime\", \"components\": [{\"type\": \"AudioSource\", \"clip\": \"star\"}]},\n"
                  "  {\"name\": \"Icon2\", \"components\": [{\"type\": \"Image\", \"sprite\": \"icons/play\"}]}\n"
                  "]}\n");
        // The scene is only copied to the output, yet its sprite name is checked like one in a
        // template.
        WriteFile(src / "scenes/first.scene", "{\"objects\": [\n  {\"name\": \"Logo\", \"components\": [{\"type\": "
                                              "\"Image\", \"sprite\": \"icons/star\"}]}\n]}\n");
        // The order gives the line numbers 1 to 3 in the expected errors. Paths are written
        // without the leading "src/", which the messages add.
        WriteFile(src / "code-references.txt", "text 1041 ui/UIHome.cpp\n"
                                               "clip star ui/UIGame.cpp\n"
                                               "file reboot/ui/root.ui boot/RebootManager.cpp\n");
        // A 256 pixel page leaves ample room for two 8x8 sprites, so the size limit plays no part
        // unless a test rewrites this file.
        WriteContent(256);
    }

    // Overwrites content.json, so a test can call it again to shrink the page. The JSON braces are
    // doubled because fmt reads single ones as placeholders; the lone {} takes the page size.
    void WriteContent(int page) {
        WriteFile(src / "content.json", fmt::format(R"({{"resources": [
  {{ "name": "reboot/lang/en.jsn", "kind": "datafile", "source": "texts/en.json", "check": "texts" }},
  {{ "name": "reboot/ui/icons.sa", "kind": "atlas", "sprites": "art/ui", "page": {} }},
  {{ "name": "reboot/font/en.font", "kind": "font", "files": ["/usr/share/fonts/truetype/lato/Lato-Bold.ttf"] }},
  {{ "name": "reboot/sounds/comm.sds", "kind": "sounds", "source": "sounds/sounds.json" }},
  {{ "name": "reboot/ui/root.ui", "kind": "package", "assets": ["ui/root.tpl"] }},
  {{ "kind": "copy", "source": "scenes/first.scene", "out": "scenes" }}
]}}
)",
                                                    page));
    }

    std::string BuildError() { return testing::BuildErrorText(src.path()); }
    // Gives a path in the form that error messages begin with, so expected strings can be built by
    // appending the position and the text.
    std::string At(const std::string& relative) { return src / relative; }

    TempDir src;
};

TEST_F(ReferenceFixture, EveryReferenceResolves) {
    ContentBuild build = BuildContent(src.path(), nullptr);
    // One resource for each of the six entries in content.json.
    EXPECT_EQ(build.resources.size(), 6u);
    EXPECT_EQ(build.warnings, std::vector<std::string>{});
}

TEST_F(ReferenceFixture, AMissingNameIsAnErrorAtEachUse) {
    // An empty `expected` marks the removed sprite, whose two lines are filled in by the loop. In
    // the lists, the first line has no "error:" after its position while later lines do.
    struct Case {
        const char* what;
        const char* file; // "" for content.json's own entry
        const char* from;
        const char* to;
        std::vector<std::string> expected; // every line of the error, in order
    } cases[] = {
        {"a clip the template and the code play renamed",
         "sounds/sounds.json",
         "\"star\"",
         "\"stars\"",
         {At("ui/root.tpl") + ":4:60: sound clip \"star\" is in no sound package (did you mean \"stars\"?)",
          At("code-references.txt") + ":2: error: sound clip \"star\" is in no sound package (did you mean "
                                      "\"stars\"?); the game's code uses it in src/ui/UIGame.cpp"}},
        {"a font misspelt",
         "ui/root.tpl",
         "Lato-Bold",
         "Lato-Bolt",
         {At("ui/root.tpl") + ":3:53: font \"Lato-Bolt\" is in no font package (did you mean \"Lato-Bold\"?)"}},
        {"an atlas misspelt in a scene",
         "scenes/first.scene",
         "icons/star",
         "icon/star",
         {At("scenes/first.scene") + ":2:53: sprite \"icon/star\": no atlas \"icon\" is built (did you mean "
                                     "\"icons\"?)"}},
        {"a sprite used twice is gone: both uses named", "art/ui/play.svg", "", "", {}},
        {"the text the code asks for deleted",
         "texts/en.json",
         "1041",
         "1042",
         {At("code-references.txt") +
          ":1: text 1041 is not in texts/en.json; the game's code uses it in src/ui/UIHome.cpp"}},
        {"a boot resource renamed",
         "",
         "reboot/ui/root.ui",
         "reboot/ui/main.ui",
         {At("code-references.txt") + ":3: \"reboot/ui/root.ui\" is no resource or file that the build writes; "
                                      "the game's code uses it in src/boot/RebootManager.cpp"}},
    };
    for (const Case& c : cases) {
        // Undoes the edit of the previous case, including the deleted play.svg. It only overwrites
        // files, which is enough because no case adds one.
        SetUp();
        // The conversion to std::string makes this compare the text; two plain char pointers would
        // be compared by address.
        if (std::string(c.file) == "art/ui/play.svg") {
            fs::remove(At(c.file));
        } else {
            // An empty file name has a zero as its first character, which selects content.json.
            Replace(*c.file ? At(c.file) : At("content.json"), c.from, c.to);
        }
        std::vector<std::string> expected = c.expected;
        if (expected.empty()) // the removed sprite
            expected = {At("ui/root.tpl") + ":2:53: sprite \"icons/play\" is not in the atlas \"icons\" (known: star)",
                        At("ui/root.tpl") + ":5:54: error: sprite \"icons/play\" is not in the atlas \"icons\" (known: "
                                            "star)"};
        std::string joined;
        // Puts a newline between lines but none after the last, as the build's error text has it.
        for (const std::string& line : expected) joined += (joined.empty() ? "" : "\n") + line;
        // Compares the whole text, so an extra error, a missing one or a changed order fails as
        // well.
        EXPECT_EQ(BuildError(), joined) << c.what;
    }
}

TEST_F(ReferenceFixture, ASpriteTooLargeForThePageIsNamedWithItsSize) {
    WriteFile(At("art/ui/huge.svg"), Svg(100, 40));
    // Padding adds 4 pixels to each dimension, so 100x40 needs 104x44 and is too wide for a 64
    // pixel page whatever else is on it.
    WriteContent(64);
    EXPECT_EQ(BuildError(), At("art/ui/huge.svg") + ": sprite \"huge\" is 100x40 pixels (104x44 with padding), larger "
                                                    "than one 64x64 page of the atlas \"reboot/ui/icons.sa\": make it "
                                                    "smaller or raise \"page\"");

    // Each fits alone, not all together: the tallest, the ones worth shrinking, are named.
    fs::remove(At("art/ui/huge.svg"));
    // With 4 pixels of padding these need 44x44 and 44x34. Side by side they take 88 pixels and
    // stacked 78, both over 64, though the area of all four sprites, 1936 + 1496 + 2 * 144 = 3720,
    // is below the page's 4096. That makes this a packing failure, not one of a single sprite.
    // huge.svg has to be gone first, or its own error would be expected again.
    WriteFile(At("art/ui/big1.svg"), Svg(40, 40));
    WriteFile(At("art/ui/big2.svg"), Svg(40, 30));
    std::string error = BuildError();
    // The pattern leaves the pixel total open but ends with $, so exactly three sprites are listed
    // and the fourth, star, is left out.
    EXPECT_TRUE(
        std::regex_search(error, std::regex(R"(4 sprites \(\d+ pixels with padding\) do not fit one 64x64 page; )"
                                            R"(the tallest: "big1" 40x40, "big2" 40x30, "play" 8x8$)")))
        << error;
}

TEST_F(ReferenceFixture, AFileNoRuleTakesIsAWarningNamingIt) {
    WriteFile(At("art/ui/photo.png"), "\x89PNG");
    WriteFile(At("stray.bin"), "?");
    // This file, the README and the picture the README shows are missing from the expected list:
    // they must pass without a warning.
    WriteFile(At(".DS_Store"), "finder");
    WriteFile(At("ui/README.md"), "The root: ![root](shots/root.png), [site](https://example.invalid/x.png)\n");
    WriteFile(At("ui/shots/root.png"), "\x89PNG");
    std::vector<std::string> expected = {
        At("art/ui/photo.png") + ": no build rule takes this file (the atlas \"reboot/ui/icons.sa\" takes only *.svg "
                                 "and sprites.json from this folder)",
        At("stray.bin") + ": no build rule takes this file (no entry of content.json names it)",
    };
    // An exact match, so a warning about one of the tolerated files would fail here.
    EXPECT_EQ(BuildContent(src.path(), nullptr).warnings, expected);

    // The tool prints them and still builds.
    TempDir out;
    // The quotes keep paths with spaces whole, and 2>&1 catches the warnings whichever stream the
    // tool prints them to.
    std::string command =
        fmt::format("'{}' build '{}' '{}/packaged' 2>&1", TILTWISE_CONTENT_TOOL, src.path(), out.path());
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) printed.append(buffer, n);
    // The output is read to its end before this, so the tool can't block on a full pipe while it
    // is waited for. A result of 0 means a normal exit with code 0: warnings don't fail the build.
    EXPECT_EQ(::pclose(pipe), 0) << printed;
    // The added newline requires the warning to end its line, with nothing printed after it.
    for (const std::string& warning : expected)
        EXPECT_NE(printed.find("warning: " + warning + "\n"), std::string::npos) << printed;
    EXPECT_TRUE(fs::is_regular_file(out / "packaged/game.json"));
}

} // namespace
} // namespace tw::content
