#include "boot/GameJsonMain.h"
#include "boot/globalData.h"
#include "boot/globalMain.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Expected {
    std::string name;
    bool bStream;
    int ver;
    std::string downloadurl;
};

struct MergeCase {
    const char* label;
    std::string build;
    std::string update;
    std::vector<Expected> entries;
};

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
    EXPECT_EQ(manifest.jUpdateJson.has_value(), !c.update.empty());
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "--gamejsonMain-666-GameJsonMain"));
    EXPECT_FALSE(log.contains(tw::LogLevel::Warning, "Hot-update manifest ignored"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameJsonManagerTest,
    ::testing::Values(
        MergeCase{"newer_kept_older_ignored_new_added", R"({"hotres": {"a": 1, "b": 1}})",
                  R"({"hotres": {"a": 2, "c": 5}})",
                  {{"a", false, 2, "V2/a"}, {"b", true, 1, "V1/b"}, {"c", false, 5, "V5/c"}}},
        MergeCase{"tie_stays_packaged", R"({"hotres": {"a": 3}})", R"({"hotres": {"a": 3}})", {{"a", true, 3, "V3/a"}}},
        MergeCase{"older_update_ignored", R"({"hotres": {"a": 3}})", R"({"hotres": {"a": 2}})", {{"a", true, 3, "V3/a"}}},
        MergeCase{"no_update", R"({"hotres": {"reboot/xml/level.jsn": 3, "reboot/ui/uimain.ui": 1}})", "",
                  {{"reboot/xml/level.jsn", true, 3, "V3/reboot/xml/level.jsn"},
                   {"reboot/ui/uimain.ui", true, 1, "V1/reboot/ui/uimain.ui"}}},
        MergeCase{"other_keys_ignored", R"({"hotres": {"a": 1}, "extra": [1, 2]})", R"({"hotres": {"a": -1}, "x": 1})",
                  {{"a", true, 1, "V1/a"}}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.label); });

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
    EXPECT_EQ(log.count("不存在的资源名:missing"), 3);
}

TEST_F(ManifestTest, TheInstanceIsTheLatestManifestAndClearsWithIt) {
    {
        GameJsonMain manifest;
        EXPECT_EQ(GameJsonMain::inst, &manifest);
    }
    EXPECT_EQ(GameJsonMain::inst, nullptr);
}

TEST_F(ManifestTest, AMalformedHotUpdateTextIsIgnoredSoThePackagedManifestServes) {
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

TEST_F(ManifestTest, AMalformedPackagedTextEndsStartUp) {
    for (const std::string& build : {"", "oops", R"({"nohotres": {}})", R"({"hotres": {"a": "1"}})"}) {
        GameJsonMain manifest;
        EXPECT_THROW(manifest.InitGameJsonManager(build, ""), tw::JsonError) << build;
    }
}

TEST(ContentServerAddress, IsTheRootThenTheGameFolderOfTheProductInLowerCase) {
    EXPECT_EQ(globalMain::ContentServerRoot(), "http://127.0.0.1:8480");
    EXPECT_EQ(globalMain::Url(), "http://127.0.0.1:8480/game/tiltwise/res/zh_window");
    globalMain::SetContentServerRoot("https://cdn.example.test/");
    EXPECT_EQ(globalMain::Url(), "https://cdn.example.test/game/tiltwise/res/zh_window");
    EXPECT_EQ(globalData::resUrl(), globalMain::Url());
    globalMain::SetContentServerRoot(globalMain::defaultContentServerRoot);
}

} // namespace
