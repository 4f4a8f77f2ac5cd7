/*
 * Feeds pairs of JSON texts, a packaged manifest and a hot-update manifest that may be empty, to
 * GameJsonMain::InitGameJsonManager and checks the merged table it leaves in StreamResDict. Two
 * parameterised suites run tables of cases, one for versions and origins and one for digests,
 * while a plain fixture takes the single situations such as missing names and malformed texts. The
 * fixtures capture the log, since a refused text or digest does not stop the merge and is reported
 * there. The final test covers the content server address, which is global state and is put back
 * afterwards.
 */
#include "boot/GameJsonMain.h"
#include "platform/log/Log.h"
#include "resources/globalData.h"
#include "resources/globalMain.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Expected {
    std::string name;
    // True when the packaged manifest supplied the entry, false when the hot update did.
    bool bStream;
    int ver;
    // Built as "V", the version, a slash and the name, so version 2 of "a" is expected at "V2/a".
    std::string downloadurl;
};

struct MergeCase {
    // Also becomes the last part of the test's name, so within a suite it must be unique and made
    // of letters, digits and underscores, as GoogleTest requires.
    const char* label;
    std::string build;
    // An empty text stands for having no hot update.
    std::string update;
    // The complete merged table: the test compares its size too, so an entry missing here fails
    // the case.
    std::vector<Expected> entries;
};

// GoogleTest finds this overload by argument type and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.label; }

class GameJsonManagerTest : public ::testing::TestWithParam<MergeCase> {
protected:
    void SetUp() override { tw::Log::SetConsole(false); }
    tw::LogCapture log;
};

TEST_P(GameJsonManagerTest, MergesThePackagedAndTheHotUpdateManifest) {
    const MergeCase& c = GetParam();
    GameJsonMain manifest;
    manifest.InitGameJsonManager(c.build, c.update);
    // An assertion rather than an expectation: with the sizes equal, finding each expected name
    // below also rules out extra entries.
    ASSERT_EQ(manifest.StreamResDict.size(), c.entries.size());
    for (const Expected& e : c.entries) {
        const StreamAssetVer* entry = manifest.Get(e.name);
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->url, e.name);
        EXPECT_EQ(entry->bStream, e.bStream) << e.name;
        EXPECT_EQ(entry->ver, e.ver) << e.name;
        EXPECT_EQ(entry->downloadurl(), e.downloadurl);
        EXPECT_EQ(manifest.GetUrl(e.name), e.downloadurl);
    }
    // The update document is kept whenever a text was given, even if none of its entries won, as
    // in "older_update_ignored".
    EXPECT_EQ(manifest.jUpdateJson.has_value(), !c.update.empty());
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "--gamejsonMain-666-GameJsonMain"));
    EXPECT_FALSE(log.contains(tw::LogLevel::Warning, "Hot-update manifest ignored"));
}

// An update entry wins only with a strictly higher version. In the first case "a" goes from 1 to 2
// and comes from the update, "b" is absent there and stays packaged, and "c" is new. A tie at 3
// stays packaged, and the version -1 is accepted as a number but loses to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameJsonManagerTest,
    ::testing::Values(
        MergeCase{"newer_kept_older_ignored_new_added",
                  R"({"hotres": {"a": 1, "b": 1}})",
                  R"({"hotres": {"a": 2, "c": 5}})",
                  {{"a", false, 2, "V2/a"}, {"b", true, 1, "V1/b"}, {"c", false, 5, "V5/c"}}},
        MergeCase{"tie_stays_packaged", R"({"hotres": {"a": 3}})", R"({"hotres": {"a": 3}})", {{"a", true, 3, "V3/a"}}},
        MergeCase{
            "older_update_ignored", R"({"hotres": {"a": 3}})", R"({"hotres": {"a": 2}})", {{"a", true, 3, "V3/a"}}},
        MergeCase{"no_update",
                  R"({"hotres": {"reboot/xml/level.jsn": 3, "reboot/ui/uimain.ui": 1}})",
                  "",
                  {{"reboot/xml/level.jsn", true, 3, "V3/reboot/xml/level.jsn"},
                   {"reboot/ui/uimain.ui", true, 1, "V1/reboot/ui/uimain.ui"}}},
        MergeCase{"other_keys_ignored",
                  R"({"hotres": {"a": 1}, "extra": [1, 2]})",
                  R"({"hotres": {"a": -1}, "x": 1})",
                  {{"a", true, 1, "V1/a"}}}),
    [](const ::testing::TestParamInfo<MergeCase>& test) { return std::string(test.param.label); });

class ManifestTest : public ::testing::Test {
protected:
    void SetUp() override { tw::Log::SetConsole(false); }
    tw::LogCapture log;
};

TEST_F(ManifestTest, ANameNotInTheManifestIsLoggedOnEveryLookup) {
    GameJsonMain manifest;
    manifest.InitGameJsonManager(R"({"hotres": {"a": 1}})", "");
    EXPECT_EQ(manifest.GetUrl("missing"), "");
    EXPECT_EQ(manifest.GetUrl("missing"), "");
    EXPECT_EQ(manifest.Get("missing"), nullptr);
    // Two calls of GetUrl and one of Get give three lines, so a repeated miss is not suppressed.
    EXPECT_EQ(log.count("不存在的资源名:missing"), 3);
}

TEST_F(ManifestTest, TheInstanceIsTheLatestManifestAndClearsWithIt) {
    {
        // The inner scope destroys the manifest before the second check, which is what shows the
        // pointer being cleared.
        GameJsonMain manifest;
        EXPECT_EQ(GameJsonMain::inst, &manifest);
    }
    EXPECT_EQ(GameJsonMain::inst, nullptr);
}

TEST_F(ManifestTest, AMalformedHotUpdateTextIsIgnoredSoThePackagedManifestServes) {
    // The faults run from the text as a whole down to a single version. 3000000000 is above
    // 2147483647, the largest 32-bit signed value. In the last text "a" is valid and newer, but
    // the null beside it makes the whole update refused, so "a" stays at version 1.
    const std::vector<std::string> malformed = {
        "not json",
        "[1, 2]",
        "{}",
        R"({"hotres": [1, 2]})",
        R"({"hotres": {"a": "2"}})",
        R"({"hotres": {"a": 2.5}})",
        R"({"hotres": {"a": 3000000000}})",
        R"({"hotres": {"a": 2, "b": null}})",
    };
    for (const std::string& update : malformed) {
        // Without this the warning from the previous text would satisfy the check for the current
        // one.
        log.clear();
        GameJsonMain manifest;
        manifest.InitGameJsonManager(R"({"hotres": {"a": 1}})", update);
        EXPECT_FALSE(manifest.jUpdateJson.has_value()) << update;
        ASSERT_EQ(manifest.StreamResDict.size(), 1u) << update;
        EXPECT_TRUE(manifest.StreamResDict.at("a").bStream) << update;
        EXPECT_EQ(manifest.StreamResDict.at("a").ver, 1) << update;
        EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "Hot-update manifest ignored, the packaged manifest serves: "))
            << update;
    }
}

// The packaged manifest has nothing to fall back on, so its faults are thrown. A version written
// as a string, which merely gets an update ignored, raises JsonError here.
TEST_F(ManifestTest, AMalformedPackagedTextEndsStartUp) {
    for (const char* build : {"", "oops", R"({"nohotres": {}})", R"({"hotres": {"a": "1"}})"}) {
        GameJsonMain manifest;
        EXPECT_THROW(manifest.InitGameJsonManager(build, ""), tw::JsonError) << build;
    }
}

// Digests beside the versions: an entry takes the digest of the manifest whose version it took.
struct DigestCase {
    const char* label;
    std::string build;
    std::string update;
    std::map<std::string, std::string> digests; // name -> expected digest ("" for none)
    // The exact number of warning lines the merge may log, whatever their text.
    int warnings;
};

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.label; }

// A SHA-256 digest is 32 bytes, hence 64 hexadecimal digits. Repeating one letter makes it plain
// which manifest a digest came from.
const std::string kA = std::string(64, 'a');
const std::string kB = std::string(64, 'b');
// Mixes digits and letters so that the upper-case spelling in the cases below has a lower-case
// form to be compared with.
const std::string kC = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class ManifestDigestTest : public ::testing::TestWithParam<DigestCase> {
protected:
    void SetUp() override { tw::Log::SetConsole(false); }
    tw::LogCapture log;
};

TEST_P(ManifestDigestTest, EveryEntryGetsTheDigestOfTheVersionItLoads) {
    const DigestCase& c = GetParam();
    GameJsonMain manifest;
    manifest.InitGameJsonManager(c.build, c.update);
    for (const auto& [name, digest] : c.digests) {
        const StreamAssetVer* entry = manifest.Get(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->sha256, digest) << name;
    }
    int warnings = 0;
    for (const tw::LogLine& line : log.lines())
        if (line.level == tw::LogLevel::Warning) ++warnings;
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_FALSE(log.contains("Hot-update manifest ignored")) << "a digest never costs the hot update";
}

// Wraps the given texts in a manifest without checking them, so a case can pass a list or a bare
// string as the digests. Empty digests leave the "hotsha256" key out altogether.
auto Doc(const std::string& hotres, const std::string& digests = "") {
    return digests.empty() ? R"({"hotres": )" + hotres + "}"
                           : R"({"hotres": )" + hotres + R"(, "hotsha256": )" + digests + "}";
}

// A digest follows the version that won. When version 2 arrives without one, the packaged digest
// is dropped, because it belongs to the content of version 1. In
// "bad_entries_left_out_good_ones_kept" the five warnings come from "a" (a number), "b" (63
// digits), "c" (not hexadecimal), "d" (null) and "x" (not in the manifest), while "e" keeps its
// digest. "not_an_object" warns twice, once for each manifest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestDigestTest,
    ::testing::Values(
        DigestCase{"none_anywhere", Doc(R"({"a": 1})"), Doc(R"({"a": 2})"), {{"a", ""}}, 0},
        DigestCase{"packaged_only", Doc(R"({"a": 1})", R"({"a": ")" + kA + R"("})"), "", {{"a", kA}}, 0},
        DigestCase{"newer_update_brings_its_digest",
                   Doc(R"({"a": 1, "b": 1})", R"({"a": ")" + kA + R"(", "b": ")" + kA + R"("})"),
                   Doc(R"({"a": 2, "c": 5})", R"({"a": ")" + kB + R"(", "c": ")" + kC + R"("})"),
                   {{"a", kB}, {"b", kA}, {"c", kC}},
                   0},
        DigestCase{"newer_update_without_digest_drops_the_packaged_one",
                   Doc(R"({"a": 1})", R"({"a": ")" + kA + R"("})"),
                   Doc(R"({"a": 2})"),
                   {{"a", ""}},
                   0},
        DigestCase{"losing_update_digest_is_not_applied",
                   Doc(R"({"a": 3, "b": 3})", R"({"a": ")" + kA + R"("})"),
                   Doc(R"({"a": 3, "b": 2})", R"({"a": ")" + kB + R"(", "b": ")" + kB + R"("})"),
                   {{"a", kA}, {"b", ""}},
                   0},
        DigestCase{"uppercase_is_read_as_lowercase",
                   Doc(R"({"a": 1})"),
                   Doc(R"({"a": 2})", R"({"a": "0123456789ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef"})"),
                   {{"a", kC}},
                   0},
        DigestCase{"not_an_object", Doc(R"({"a": 1})", "[1]"), Doc(R"({"a": 2})", R"("x")"), {{"a", ""}}, 2},
        DigestCase{"bad_entries_left_out_good_ones_kept",
                   Doc(R"({"a": 1})"),
                   Doc(R"({"a": 2, "b": 2, "c": 2, "d": 2, "e": 2})",
                       R"({"a": 5, "b": ")" + kA.substr(1) + R"(", "c": ")" + std::string(64, 'g') +
                           R"(", "d": null, "e": ")" + kC + R"(", "x": ")" + kA + R"("})"),
                   {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", kC}},
                   5},
        DigestCase{"malformed_packaged_digests_never_stop_the_start",
                   Doc(R"({"a": 1})", R"({"a": [1]})"),
                   "",
                   {{"a", ""}},
                   1}),
    [](const ::testing::TestParamInfo<DigestCase>& test) { return std::string(test.param.label); });

// The version of "a" in the update is a string, which refuses the whole text. Its well-formed
// digest must go with it, or version 1 would be paired with the digest of other content.
TEST_F(ManifestTest, DigestsOfAnIgnoredHotUpdateTextAreIgnoredWithIt) {
    GameJsonMain manifest;
    manifest.InitGameJsonManager(Doc(R"({"a": 1})", R"({"a": ")" + kA + R"("})"),
                                 Doc(R"({"a": "2"})", R"({"a": ")" + kB + R"("})"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "Hot-update manifest ignored"));
    EXPECT_EQ(manifest.StreamResDict.at("a").ver, 1);
    EXPECT_EQ(manifest.StreamResDict.at("a").sha256, kA);
}

TEST(ContentServerAddress, IsTheRootThenTheGameFolderOfTheProductInLowerCase) {
    EXPECT_EQ(globalMain::ContentServerRoot(), "http://127.0.0.1:8480");
    EXPECT_EQ(globalMain::Url(), "http://127.0.0.1:8480/game/tiltwise/res/zh_window");
    // Given with a trailing slash, which must not be doubled when the game folder is appended.
    globalMain::SetContentServerRoot("https://cdn.example.test/");
    EXPECT_EQ(globalMain::Url(), "https://cdn.example.test/game/tiltwise/res/zh_window");
    EXPECT_EQ(globalData::resUrl(), globalMain::Url());
    // The root is global and outlives this test, so later tests would otherwise see the changed
    // address.
    globalMain::SetContentServerRoot(globalMain::defaultContentServerRoot);
}

} // namespace
