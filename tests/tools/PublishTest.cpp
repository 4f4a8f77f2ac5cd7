/*
 * Builds a small content tree, publishes it over a previous release and compares the returned
 * PublishResult with the files on disk. Most tests follow one path: the fixture writes sources and
 * a packaged folder, the test edits a source, PublishTo runs Publish, and the versions, digests or
 * folder tree are checked. The rules under test are that a resource's version rises when its bytes
 * change, that a path once published keeps its bytes, and that a refused publish writes nothing.
 * RetentionFixture chains releases in one output folder to check which old files survive.
 */
#include "content/Publish.h"
#include "ToolTestSupport.h"
#include "content/Build.h"
#include "content/Inspect.h"
#include "content/Report.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::ReadText;
using testing::ReadTree;
using testing::Sha256sumOf;
using testing::TempDir;
using testing::WriteFile;

// Content with three resources, built once into a packaged folder: the "previous release".
class PublishFixture : public ::testing::Test {
protected:
    // Leaves the packaged folder with HotProject 7 and the three resources at V1, the starting
    // point for the numbers the tests expect. Later edits to src do not reach that folder, so the
    // next publish sees them as differences.
    void SetUp() override {
        WriteFile(src / "texts/en.json", R"([{"id":1040,"name":"Level"}])");
        WriteFile(src / "levels.json", R"([{"id":1,"model":"reboot/maze/1.glb"}])");
        WriteFile(src / "raw/a.bin", "aaaa");
        WriteFile(src / "content.json", R"({
  "HotProject": 7,
  "resources": [
    { "name": "reboot/xml/language/lang/en.jsn", "kind": "datafile", "source": "texts/en.json" },
    { "name": "reboot/xml/level.jsn", "kind": "datafile", "source": "levels.json" },
    { "name": "reboot/raw/a.bin", "kind": "copy", "source": "raw/a.bin" }
  ]
})");
        ContentBuild build = BuildContent(src.path(), nullptr);
        WriteResourceFolder(packaged(), ManifestOf(build), build.resources);
    }

    // This folder has game.json and V1 directly inside it, while a published release keeps them
    // below game/tiltwise/res/zh_window. Both forms are passed as the previous release in these
    // tests.
    fs::path packaged() const { return work / "packaged"; }

    PublishOptions OptionsFor(const fs::path& previous, const fs::path& out) const {
        PublishOptions options;
        options.previous = previous;
        options.content = src.path();
        options.out = out;
        return options;
    }
    PublishResult PublishTo(const fs::path& previous, const fs::path& out) {
        return Publish(OptionsFor(previous, out), nullptr);
    }

    // Turns the manifest's list into a map, so comparisons depend on names and versions and not on
    // the order of the entries.
    static std::map<std::string, int> Versions(const Manifest& m) {
        std::map<std::string, int> out;
        for (const ManifestEntry& e : m.hotres) out[e.name] = e.version;
        return out;
    }

    TempDir src;
    TempDir work;
};

TEST_F(PublishFixture, ChangingOneSourceBumpsExactlyThatResourceAndHotProject) {
    WriteFile(src / "levels.json", R"([{"id":1,"model":"reboot/maze/1.glb"},{"id":2,"model":"reboot/maze/2.glb"}])");
    PublishResult result = PublishTo(packaged(), work / "release");

    // One changed resource or several, HotProject rises by one per publish: 7 from the packaged
    // folder becomes 8 here.
    EXPECT_EQ(result.manifest.hotProject, 8);
    EXPECT_EQ(Versions(result.manifest),
              (std::map<std::string, int>{
                  {"reboot/xml/language/lang/en.jsn", 1}, {"reboot/xml/level.jsn", 2}, {"reboot/raw/a.bin", 1}}));
    EXPECT_EQ(result.changed, std::vector<std::string>{"reboot/xml/level.jsn"});
    EXPECT_TRUE(result.added.empty());

    fs::path folder = work / "release/game/tiltwise/res/zh_window";
    EXPECT_EQ(result.folder, folder);
    Manifest written = ReadManifestFile(folder / "game.json");
    EXPECT_EQ(written.hotProject, 8);
    // The manifest read back from disk must agree with the one returned in memory, so callers can
    // rely on either.
    EXPECT_EQ(Versions(written), Versions(result.manifest));
    // Self-contained: unchanged resources are there too, byte for byte.
    std::map<std::string, Bytes> files = ReadTree(folder);
    // The three resources, and the release's game.json kept in its history.
    EXPECT_EQ(files.size(), 5u);
    EXPECT_EQ(files.at("history/game.8.json"), files.at("game.json"));
    EXPECT_EQ(files.at("V1/reboot/raw/a.bin"), ReadFileBytes(packaged() / "V1/reboot/raw/a.bin"));
    EXPECT_EQ(files.at("V1/reboot/xml/language/lang/en.jsn"),
              ReadFileBytes(packaged() / "V1/reboot/xml/language/lang/en.jsn"));
    // The changed resource moves to a V2 path with new bytes. The two unchanged ones above keep
    // their V1 paths, which is why their bytes can be compared with the packaged files directly.
    EXPECT_NE(files.at("V2/reboot/xml/level.jsn"), ReadFileBytes(packaged() / "V1/reboot/xml/level.jsn"));
}

TEST_F(PublishFixture, AReleaseRootServesAsThePreviousReleaseOfTheNext) {
    WriteFile(src / "raw/a.bin", "bbbb");
    PublishTo(packaged(), work / "r1");
    WriteFile(src / "raw/a.bin", "cccc");
    WriteFile(src / "raw/new.bin", "new");
    // Drops the language resource, adds new.bin and no longer gives a HotProject, so the next
    // number has to come from the previous release.
    WriteFile(src / "content.json", R"({"resources": [
    { "name": "reboot/xml/level.jsn", "kind": "datafile", "source": "levels.json" },
    { "name": "reboot/raw/a.bin", "kind": "copy", "source": "raw/a.bin" },
    { "name": "reboot/raw/new.bin", "kind": "copy", "source": "raw/new.bin" }
  ]})");
    // Takes the release root r1 as previous, not the folder inside it that holds game.json. The
    // versions carry on from r1: a.bin went from V1 to V2 there and becomes V3 here, HotProject
    // goes 7, 8, 9, and new.bin starts at V1.
    PublishResult second = PublishTo(work / "r1", work / "r2");

    EXPECT_EQ(second.manifest.hotProject, 9);
    EXPECT_EQ(
        Versions(second.manifest),
        (std::map<std::string, int>{{"reboot/xml/level.jsn", 1}, {"reboot/raw/a.bin", 3}, {"reboot/raw/new.bin", 1}}));
    EXPECT_EQ(second.added, std::vector<std::string>{"reboot/raw/new.bin"});
    EXPECT_EQ(second.removed, std::vector<std::string>{"reboot/xml/language/lang/en.jsn"});
    EXPECT_EQ(ReadText(work / "r2/game/tiltwise/res/zh_window/V3/reboot/raw/a.bin"), "cccc");
}

TEST_F(PublishFixture, PublishingNothingNewIntoAnEmptyOutputWritesThePreviousReleaseAsItIs) {
    PublishResult result = PublishTo(packaged(), work / "release");
    // The output was empty, so files do get written, yet nothing differs from the previous release
    // and HotProject stays at 7. This is a different state from upToDate, checked below once the
    // output already holds the same release.
    EXPECT_TRUE(result.sameAsPrevious);
    EXPECT_EQ(result.manifest.hotProject, 7);
    EXPECT_TRUE(result.changed.empty());
    EXPECT_EQ(result.unchanged.size(), 3u);
    ManifestDiff diff = DiffManifests(ReadManifestFile(packaged() / "game.json"), result.manifest);
    EXPECT_EQ(DescribeDiff(diff), "manifests are identical\n");

    // Into that release again: nothing at all changes.
    const auto tree = ReadTree(result.folder);
    PublishResult again = PublishTo(work / "release", work / "release");
    EXPECT_TRUE(again.upToDate());
    EXPECT_EQ(again.manifest.hotProject, 7);
    // Comparing the whole tree also catches an extra history file or a rewritten game.json, which
    // the result's fields alone would not show.
    EXPECT_EQ(ReadTree(result.folder), tree);
}

TEST_F(PublishFixture, TheOutputMayReplaceThePreviousRelease) {
    // First puts release 7 in place, so that the second publish reads its previous release from
    // the very folder it writes to.
    PublishTo(packaged(), work / "release");
    WriteFile(src / "raw/a.bin", "changed");
    PublishResult result = PublishTo(work / "release", work / "release");
    EXPECT_EQ(result.manifest.hotProject, 8);
    EXPECT_EQ(ReadText(work / "release/game/tiltwise/res/zh_window/V2/reboot/raw/a.bin"), "changed");
}

TEST_F(PublishFixture, AMissingPreviousFileCountsAsChanged) {
    // No source is edited. With the old file gone there is nothing to compare the built bytes
    // with, so the resource counts as changed and a warning gives the reason.
    fs::remove(packaged() / "V1/reboot/raw/a.bin");
    PublishResult result = PublishTo(packaged(), work / "release");
    EXPECT_EQ(result.changed, std::vector<std::string>{"reboot/raw/a.bin"});
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("missing from the previous release"), std::string::npos);
}

TEST_F(PublishFixture, RefusesABadPreviousRelease) {
    struct Case {
        const char* what;
        std::string manifest;
        const char* expected;
    } cases[] = {
        {"absolute name", R"({"state":"suc","HotProject":1,"datas":{"hotres":{"/etc/passwd":1}}})", "it is absolute"},
        {"parent folder", R"({"state":"suc","HotProject":1,"datas":{"hotres":{"a/../../x":1}}})", "contains \"..\""},
        {"backslash", R"({"state":"suc","HotProject":1,"datas":{"hotres":{"a\\x":1}}})", "backslash"},
        {"NUL", R"({"state":"suc","HotProject":1,"datas":{"hotres":{"a\u0000x":1}}})", "NUL"},
        {"not suc", R"({"state":"fail","HotProject":1,"datas":{"hotres":{}}})", "\"state\" must be \"suc\""},
        {"no HotProject", R"({"state":"suc","datas":{"hotres":{}}})", "\"HotProject\" must be"},
        {"text version", R"({"state":"suc","HotProject":1,"datas":{"hotres":{"a":"1"}}})", "must be a 32-bit integer"},
        {"digests not an object", R"({"state":"suc","HotProject":1,"datas":{"hotres":{"a":1},"hotsha256":[]}})",
         "\"hotsha256\" must be an object"},
        {"short digest", R"({"state":"suc","HotProject":1,"datas":{"hotres":{"a":1},"hotsha256":{"a":"abc"}}})",
         "64 lowercase hex digits"},
        {"digest of nothing",
         R"({"state":"suc","HotProject":1,"datas":{"hotres":{},"hotsha256":{"a":")" + std::string(64, 'a') + R"("}}})",
         "which \"hotres\" does not list"},
    };
    // Each round overwrites the same packaged game.json. If nothing is thrown, error stays empty
    // and the search for the expected text fails, so a manifest accepted by mistake is reported
    // with its case name.
    for (const Case& c : cases) {
        WriteFile(packaged() / "game.json", c.manifest);
        std::string error;
        try {
            PublishTo(packaged(), work / "release");
        } catch (const ContentError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << "\n  got: " << error;
        EXPECT_NE(error.find("game.json"), std::string::npos) << c.what;
        // All cases share this output path, and it must not even be created: the previous manifest
        // has to be checked before the first write.
        EXPECT_FALSE(fs::exists(work / "release")) << c.what << ": nothing is written";
    }
    EXPECT_THROW(PublishTo(work / "nowhere", work / "release"), ContentError);
}

TEST_F(PublishFixture, RefusesUnsafeNamesInTheNewContent) {
    // Here the bad name comes from the content being published, while the previous release is
    // sound. It must be refused just as early, before the output folder exists.
    WriteFile(src / "content.json", R"({"resources":[{"name":"../../x","kind":"copy","source":"raw/a.bin"}]})");
    EXPECT_THROW(PublishTo(packaged(), work / "release"), ContentError);
    EXPECT_FALSE(fs::exists(work / "release"));
}

TEST_F(PublishFixture, EveryResourceCarriesTheSha256OfTheBytesServedForItsVersion) {
    WriteFile(src / "raw/a.bin", "abc");
    PublishResult result = PublishTo(packaged(), work / "release");
    fs::path folder = result.folder;
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(ReadText(folder / "game.json"));
    const auto& hotres = doc["datas"]["hotres"];
    const auto& digests = doc["datas"]["hotsha256"];
    ASSERT_TRUE(digests.is_object());
    // Equal sizes, together with the lookup of each hotres name below, prove that both objects
    // list exactly the same names. A digest left over from a removed resource would make the sizes
    // differ.
    ASSERT_EQ(digests.size(), hotres.size());
    for (auto it = hotres.begin(); it != hotres.end(); ++it) {
        // DownloadUrl turns a name and version into the path below the release folder, so the
        // digest is checked against the file a client would fetch for that version.
        fs::path served = folder / DownloadUrl(it.key(), it.value().get<int>());
        EXPECT_EQ(digests.at(it.key()).get<std::string>(), Sha256sumOf(served)) << it.key();
    }
    // The standard vector for "abc", the bytes of the changed resource.
    EXPECT_EQ(digests.at("reboot/raw/a.bin"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ReadManifestFile(folder / "game.json").Find("reboot/raw/a.bin")->sha256,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    std::string listing = Inspect(folder);
    EXPECT_NE(listing.find(
                  "  V2/reboot/raw/a.bin  sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"),
              std::string::npos)
        << listing;
}

TEST_F(PublishFixture, AResourceThatNoLongerMatchesItsPreviousDigestIsPublishedAsChanged) {
    // A release whose game.json lists a digest its file does not have: the bytes were changed in place.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(ReadText(packaged() / "game.json"));
    // The value has the right form, 64 lowercase hex digits, so the manifest still parses and only
    // the comparison with the file's bytes can fail.
    doc["datas"]["hotsha256"]["reboot/raw/a.bin"] = std::string(64, '0');
    WriteFile(packaged() / "game.json", doc.dump());
    PublishResult result = PublishTo(packaged(), work / "release");
    EXPECT_EQ(result.changed, std::vector<std::string>{"reboot/raw/a.bin"});
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("does not match its SHA-256 in the previous release"), std::string::npos);
    EXPECT_EQ(result.manifest.Find("reboot/raw/a.bin")->version, 2);
    // The source still equals the V1 file, so the new digest is that of the file's real bytes. The
    // version moves to 2 all the same, because V1 was announced with another digest.
    EXPECT_EQ(result.manifest.Find("reboot/raw/a.bin")->sha256, Sha256sumOf(packaged() / "V1/reboot/raw/a.bin"));
}

TEST(ManifestDiffText, NamesAVersionWhoseBytesChangedWithoutANewVersion) {
    const std::string one(64, '1'), two(64, '2');
    // Three cases at equal versions: x has two different digests and is reported, y has the same
    // digest and is not, and z has no digest on one side, so there is nothing to compare and no
    // line. HotProject is 3 in both, so its line is absent too.
    Manifest a{3, {{"x", 1, one}, {"y", 2, one}, {"z", 1, ""}}};
    Manifest b{3, {{"x", 1, two}, {"y", 2, one}, {"z", 1, two}}};
    EXPECT_EQ(DescribeDiff(DiffManifests(a, b)), "! x  V1 has other bytes: sha256 " + one + " -> " + two + "\n");
    EXPECT_EQ(DescribeDiff(DiffManifests(a, a)), "manifests are identical\n");
}

TEST(ManifestDiffText, ListsChangedAddedAndRemovedResources) {
    Manifest a{3, {{"x", 1, {}}, {"y", 2, {}}, {"gone", 1, {}}}};
    Manifest b{4, {{"x", 1, {}}, {"y", 3, {}}, {"new", 1, {}}}};
    // Fixes the order of the text: HotProject first, then changed, added and removed resources.
    // The unchanged x gets no line.
    EXPECT_EQ(DescribeDiff(DiffManifests(a, b)), "HotProject 3 -> 4\n~ y  V2 -> V3\n+ new  V1\n- gone  V1\n");
    EXPECT_EQ(DescribeDiff(DiffManifests(a, a)), "manifests are identical\n");
}

TEST_F(PublishFixture, APublishedPathNeverChangesItsBytes) {
    PublishTo(packaged(), work / "release");
    const fs::path folder = work / "release/game/tiltwise/res/zh_window";
    WriteFile(src / "raw/a.bin", "bbbb");
    // The previous release stays the packaged folder for each publish in this test, although the
    // output moves on. What is already in the output must therefore count when a version is
    // chosen.
    PublishResult first = PublishTo(packaged(), work / "release");
    ASSERT_EQ(Versions(first.manifest).at("reboot/raw/a.bin"), 2);
    const std::map<std::string, Bytes> published = ReadTree(folder);

    // Other bytes again from the same --previous: a version the output never used, and the old files stay.
    WriteFile(src / "raw/a.bin", "cccc");
    PublishResult second = PublishTo(packaged(), work / "release");
    // Against the packaged V1 alone this would be V2 again, but V2 in the output already holds
    // "bbbb". The next free version is 3, and HotProject likewise goes on from the output's 8 to
    // 9.
    EXPECT_EQ(Versions(second.manifest).at("reboot/raw/a.bin"), 3);
    EXPECT_EQ(second.manifest.hotProject, first.manifest.hotProject + 1);
    std::map<std::string, Bytes> now = ReadTree(folder);
    // game.json is the one path that may change, since it describes the current release. The
    // history files are held to the rule like the resources, and at() throws if a published file
    // has vanished.
    for (const auto& [path, bytes] : published)
        if (path != "game.json") {
            EXPECT_EQ(now.at(path), bytes) << path << " was rewritten";
        }
    EXPECT_EQ(ReadText(folder / "V3/reboot/raw/a.bin"), "cccc");

    // The same content once more changes nothing at all, HotProject included.
    PublishResult third = PublishTo(packaged(), work / "release");
    // The previous release still differs from the content, so being up to date is judged here by
    // what the output already holds.
    EXPECT_TRUE(third.upToDate());
    EXPECT_EQ(third.manifest.hotProject, second.manifest.hotProject);
    EXPECT_EQ(ReadTree(folder), now);
}

TEST_F(PublishFixture, ADryRunShowsThePlanAndWritesNothing) {
    PublishTo(packaged(), work / "release");
    const fs::path folder = work / "release/game/tiltwise/res/zh_window";
    const auto before = ReadTree(folder);
    WriteFile(src / "raw/a.bin", "bbbb");
    PublishOptions options = OptionsFor(packaged(), work / "release");
    options.dryRun = true;
    PublishResult plan = Publish(options, nullptr);
    EXPECT_EQ(ReadTree(folder), before);
    // The plan must name the version and files a real run would use. Old and new bytes are both
    // four long, so the text says that the size is the same, where a size alone would suggest no
    // change.
    EXPECT_EQ(DescribePlan(plan), "HotProject 7 -> 8\n~ reboot/raw/a.bin  V1 -> V2\n"
                                  "    other bytes of the same size (4)\nwrite game.json\n"
                                  "write V2/reboot/raw/a.bin\nwrite history/game.8.json\n");
}

// Three releases in place, a.bin changing each time: V1 (HotProject 7), V2 (8), V3 (9).
class RetentionFixture : public PublishFixture {
protected:
    // Publishes these bytes into the shared release folder. The first call finds no folder yet and
    // starts from the packaged one; later calls use the release as its own previous, so versions
    // and HotProject build on each other. The default keep of -1 keeps the files of every earlier
    // release, as the first test below shows.
    PublishResult Next(const std::string& bytes, int keep = -1) {
        WriteFile(src / "raw/a.bin", bytes);
        PublishOptions options =
            OptionsFor(fs::exists(folder()) ? fs::path(work / "release") : packaged(), work / "release");
        options.keepReleases = keep;
        return Publish(options, nullptr);
    }
    fs::path folder() const { return work / "release/game/tiltwise/res/zh_window"; }
};

TEST_F(RetentionFixture, EveryEarlierReleaseKeepsItsFilesByDefault) {
    // These are the bytes SetUp already packaged, so this call changes nothing and lands as V1
    // with HotProject 7.
    Next("aaaa");
    Next("bbbb");
    Next("cccc");
    for (const char* path : {"V1/reboot/raw/a.bin", "V2/reboot/raw/a.bin", "V3/reboot/raw/a.bin", "history/game.7.json",
                             "history/game.8.json", "history/game.9.json"})
        EXPECT_TRUE(fs::exists(folder() / path)) << path;
    EXPECT_EQ(ReadText(folder() / "V1/reboot/raw/a.bin"), "aaaa");
}

TEST_F(RetentionFixture, ARetentionKeepsTheFilesOfTheLastReleasesAndNeverReusesAVersion) {
    Next("aaaa");
    Next("bbbb");
    // The count is of releases before the current one: 1 keeps the files of release 8 beside those
    // of release 9.
    PublishResult third = Next("cccc", 1);
    // Release 8 (the one before) keeps V2; V1, listed only by release 7, goes. The other resources, listed by
    // every release at V1, stay.
    EXPECT_EQ(third.dropped, std::vector<std::string>{"V1/reboot/raw/a.bin"});
    EXPECT_FALSE(fs::exists(folder() / "V1/reboot/raw/a.bin"));
    EXPECT_EQ(ReadText(folder() / "V2/reboot/raw/a.bin"), "bbbb");
    EXPECT_TRUE(fs::exists(folder() / "V1/reboot/xml/level.jsn"));
    EXPECT_TRUE(fs::exists(folder() / "history/game.7.json")) << "the history stays whole";

    // Back to the first bytes after their file was let go: a version never used before, not V1 again.
    PublishResult fourth = Next("aaaa", 0);
    EXPECT_EQ(fourth.manifest.Find("reboot/raw/a.bin")->version, 4);
    EXPECT_EQ(fourth.dropped, (std::vector<std::string>{"V2/reboot/raw/a.bin", "V3/reboot/raw/a.bin"}));
    EXPECT_EQ(ReadText(folder() / "V4/reboot/raw/a.bin"), "aaaa");
}

TEST_F(PublishFixture, RefusesAnOutputOfAnotherProductPackagedFolderOrLineageUnlessForced) {
    // Another lineage: a release whose V1 of a.bin holds other bytes than --previous's V1.
    TempDir otherSrc;
    fs::copy(src.path(), otherSrc.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteFile(otherSrc / "raw/a.bin", "other");
    ContentBuild other = BuildContent(otherSrc.path(), nullptr);
    // Written directly at the path where a release of the default product lives, so Publish finds
    // a game.json there whose V1 of a.bin reads "other", where the packaged V1 reads "aaaa".
    WriteResourceFolder(work / "other/game/tiltwise/res/zh_window", ManifestOf(other), other.resources);

    PublishOptions product;
    product.product = "tiltwise2";
    struct Case {
        const char* what;
        fs::path out;
        PublishOptions base; // its product
        const char* expected;
    } cases[] = {
        {"another product", work / "other", product, "holds the release of product \"tiltwise\", not of \"tiltwise2\""},
        {"a packaged folder", packaged(), {}, "this is a packaged data folder"},
        {"another lineage", work / "other", {}, "it is of another lineage"},
    };
    for (const Case& c : cases) {
        const auto before = ReadTree(c.out);
        PublishOptions options = OptionsFor(packaged(), c.out);
        // Only the product is taken from the case; the paths come from OptionsFor. An empty base
        // gives the default product, so the last two cases are refused for their folder and not
        // for the product.
        options.product = c.base.product;
        std::string error;
        try {
            Publish(options, nullptr);
        } catch (const ContentError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << "\n  got: " << error;
        // Each refusal must also tell the user how to go ahead on purpose.
        EXPECT_NE(error.find("add --force"), std::string::npos) << c.what;
        EXPECT_EQ(ReadTree(c.out), before) << c.what << ": nothing is written";
    }

    // Forced, the other lineage's files stay and these bytes take a version it never used.
    PublishOptions forced = OptionsFor(packaged(), work / "other");
    forced.force = true;
    PublishResult result = Publish(forced, nullptr);
    // The content equals the packaged V1, which would normally leave a.bin at version 1. That path
    // holds "other" in this output, so the resource takes V2 and the existing file is left alone.
    EXPECT_EQ(result.manifest.Find("reboot/raw/a.bin")->version, 2);
    EXPECT_EQ(ReadText(work / "other/game/tiltwise/res/zh_window/V1/reboot/raw/a.bin"), "other");
}

} // namespace
} // namespace tw::content
