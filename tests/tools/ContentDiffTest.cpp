/*
 * Publishes a small content folder twice and compares the diff text of the two releases with an
 * exact expected string. The fixture writes the sources, builds them and stores the result as the
 * packaged folder; a test then publishes on top of that, edits the sources and publishes again
 * into the same release folder. Order matters, since the second publish takes the first release as
 * its previous one. The last test needs no folders: it diffs two packages made in memory.
 */
#include "content/ContentDiff.h"
#include "ToolTestSupport.h"
#include "content/Inspect.h"
#include "content/Package.h"
#include "content/Publish.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A text table and one level, published, changed and published again in place.
class ContentDiffFixture : public ::testing::Test {
protected:
    // The sources here are the "before" side of the diffs, so the expected strings below depend on
    // their ids, titles and grid rows.
    void SetUp() override {
        WriteFile(src / "texts/en.json", R"([{"id":1040,"name":"Level"},{"id":1041,"name":"Play"}])");
        WriteFile(src / "levels/01.txt", "title: First Roll\ntheme: meadow\n---\n#####\n#S.D#\n#####\n");
        WriteFile(src / "content.json", R"({"HotProject": 1, "resources": [
    { "name": "reboot/xml/language/lang/en.jsn", "kind": "datafile", "source": "texts/en.json" },
    { "kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn",
      "models": "reboot/levels/maze_{id}.maze", "version": 1 }
  ]})");
        ContentBuild build = BuildContent(src.path(), nullptr);
        // The packaged folder is the base that the first Publish call builds on and the one the
        // inspect test reads.
        WriteResourceFolder(work / "packaged", ManifestOf(build), build.resources);
    }
    PublishResult Publish(const fs::path& previous) {
        PublishOptions options;
        options.previous = previous;
        options.content = src.path();
        // Both publishes share this folder, so the second can be given it as its own previous
        // release.
        options.out = work / "release";
        return tw::content::Publish(options, nullptr);
    }
    TempDir src;
    TempDir work;
};

TEST_F(ContentDiffFixture, ShowsTheStringsOfChangedTextsAndTheGridThemeAndTitleOfAChangedLevel) {
    Publish(work / "packaged");
    // One edit of each kind: 1040 disappears, 1041 gets a new name and 1042 is new, which gives
    // one "-", one "~" and one "+" line.
    WriteFile(src / "texts/en.json", R"([{"id":1041,"name":"Start"},{"id":1042,"name":"Next"}])");
    WriteFile(src / "levels/01.txt", "title: Second Roll\ntheme: ice\n---\n#####\n#S..#\n#*.D#\n#####\n");
    PublishResult second = Publish(work / "release");
    const fs::path folder = second.folder;

    // The first release, from the history the release folder keeps, against the one in force now.
    const fs::path first = folder / "history/game.1.json";
    const std::string text = DescribeDiff(DiffManifests(LoadManifest(first), LoadManifest(work / "release")),
                                          FolderReader(first), FolderReader(work / "release"));
    // Grid rows are compared by position, so the inserted row makes the old closing wall pair with
    // "#*.D#" and a wall is added at the end. Positions count from the grid's centre in steps of
    // 1.5: S in column 1 of 5 has x = (1 - 2) * 1.5 = -1.5. With four rows the centre lies between
    // rows 1 and 2, so S in row 1 moves from z 0 to (1.5 - 1) * 1.5 = 0.75.
    EXPECT_EQ(text, "HotProject 1 -> 2\n"
                    "~ reboot/xml/language/lang/en.jsn  V1 -> V2\n"
                    "    ~ 1041: \"Play\" -> \"Start\"\n"
                    "    + 1042: \"Next\"\n"
                    "    - 1040: \"Level\"\n"
                    "~ reboot/levels/maze_01.maze  V1 -> V2\n"
                    "    title \"First Roll\" -> \"Second Roll\"\n"
                    "    theme meadow -> ice\n"
                    "    grid:\n"
                    "        #####\n"
                    "      - #S.D#\n"
                    "      + #S..#\n"
                    "      - #####\n"
                    "      + #*.D#\n"
                    "      + #####\n"
                    "~ reboot/xml/level.jsn  V1 -> V2\n"
                    "    ~ 1 origin: {\"x\":-1.5,\"y\":0.0,\"z\":0.0} -> {\"x\":-1.5,\"y\":0.0,\"z\":0.75}\n"
                    "    ~ 1 destination: {\"x\":1.5,\"y\":0.0,\"z\":0.0} -> {\"x\":1.5,\"y\":0.0,\"z\":-0.75}\n"
                    "    ~ 1 stars: [] -> [{\"x\":-1.5,\"y\":0.6,\"z\":-0.75}]\n");
}

TEST_F(ContentDiffFixture, InspectOfALevelModelShowsItsGridAndTheme) {
    const std::string text = Inspect(work / "packaged/V1/reboot/levels/maze_01.maze");
    EXPECT_NE(text.find("level model maze_01.glb: title \"First Roll\", theme meadow\n"
                        "    #####\n    #S.D#\n    #####\n"),
              std::string::npos)
        << text;
}

TEST(ContentChange, NamesSpritesAddedRemovedAndResized) {
    // Both packages get the same three page bytes, so only the sprite list can cause a difference.
    auto atlas = [](const char* sprites) {
        std::string text = std::string(R"({"page":"a.png","sprites":[)") + sprites + "]}";
        return WritePackage({{"a.atlas", Bytes(text.begin(), text.end())}, {"a.png", Bytes{1, 2, 3}}});
    };
    const Bytes before = atlas(R"({"name":"icon_play","rect":[0,0,64,64]},{"name":"star","rect":[64,0,32,32]})");
    const Bytes after = atlas(R"({"name":"icon_play","rect":[0,0,96,64]},{"name":"coin","rect":[96,0,16,16]})");
    // The last two numbers of a rect are the size, so [0,0,96,64] reads as 96x64. The exact match
    // also fixes the order: coin comes first although the list has it second.
    EXPECT_EQ(DescribeContentChange("reboot/ui/a.sa", before, after), "    + sprite coin 16x16\n"
                                                                      "    ~ sprite icon_play 64x64 -> 96x64\n"
                                                                      "    - sprite star 32x32\n");
}

} // namespace
} // namespace tw::content
