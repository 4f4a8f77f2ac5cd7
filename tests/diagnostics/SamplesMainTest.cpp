// The samples menu opens each sample by name after its log line; the account values of the samples come
// from this run's settings or the preferences, only in their shape, and never reach the log.
#include "diagnostics/SamplesMain.h"

#include "diagnostics/AdsSample.h"
#include "diagnostics/SampleFixture.h"
#include "platform/io/Prefs.h"

#include <string>
#include <vector>

namespace {

// Registers the sample scenes on top of the simulated SDK and UI. Scenes are opened by name
// through their build index, so the tests do not depend on the numbers.
class SamplesMainTest : public tw::test::SampleFixture {
protected:
    void SetUp() override {
        SampleFixture::SetUp();
        RegisterSampleScenes(4);
    }
    void openMenu() {
        tw::SceneManager::LoadScene(tw::SceneManager::BuildIndexOf(kSamplesMainSceneName));
        step();
    }
};

TEST_F(SamplesMainTest, EachButtonLogsItsLineThenOpensItsScene) {
    struct Case {
        const char* button;
        const char* line;
        const char* scene;
    };
    for (const Case& c : {Case{"OnClickAdsSampleBtn", "进入广告测试场景", "SplashAdSample"},
                          Case{"OnClickUtilsSampleBtn", "进入工具类测试场景", "CommonUtilsSample"},
                          Case{"onClickAnalyticsSample", "进入打点测试场景", "AnalyticsSample"}}) {
        // The previous case replaced the menu, so it is opened afresh. The log is cleared after
        // that, which leaves only what the tap causes.
        openMenu();
        log.clear();
        tap(button(kSamplesMainSceneName, c.button));
        // The tap has already run two frames, for press and release; this one gives the scene
        // change a frame of its own.
        step();
        EXPECT_TRUE(log.contains(tw::LogLevel::Info, c.line)) << c.button;
        ASSERT_NE(tw::SceneManager::GetActiveScene(), nullptr);
        EXPECT_EQ(tw::SceneManager::GetActiveScene()->name(), c.scene) << c.button;
        EXPECT_EQ(tw::SceneManager::GetSceneByName(kSamplesMainSceneName), nullptr) << "the menu was replaced";
    }
}

TEST_F(SamplesMainTest, TheAdsSampleOpensUnderTheMenusName) {
    openMenu();
    tap(button(kSamplesMainSceneName, "OnClickAdsSampleBtn"));
    step();
    // The scene reports itself as SplashAdSample, while its root object, and the name it is looked
    // up by, is AdsSample.
    EXPECT_NE(find("AdsSample")->GetComponent<AdsSample>(), nullptr);
}

TEST_F(SamplesMainTest, APromotionSampleIsNotInThisBuild) {
    openMenu();
    tap(button(kSamplesMainSceneName, "OnClickPromotionSampleBtn"));
    step();
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "进入自推广测试场景"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "No scene named PromotionSample in this build"));
    // A failed load must leave the menu active; the button's own line is logged all the same.
    EXPECT_EQ(tw::SceneManager::GetActiveScene()->name(), kSamplesMainSceneName);
}

TEST_F(SamplesMainTest, EverySampleHasAMenuButtonBack) {
    for (const char* scene : {"AdsSample", "AnalyticsSample", "BWAnalyticsSample", "CommonUtilsSample"}) {
        tw::SceneManager::LoadScene(tw::SceneManager::BuildIndexOf(scene));
        step();
        // The root object of a sample has the name the scene was looked up by, so one string
        // serves for both loading and finding the button.
        tap(button(scene, "Menu"));
        step();
        EXPECT_EQ(tw::SceneManager::GetActiveScene()->name(), kSamplesMainSceneName) << scene;
    }
}

using SampleSettingsTest = tw::test::SampleFixture;

TEST_F(SampleSettingsTest, ValuesAreEmptyUntilSupplied) {
    for (const std::string& key : SampleSettings::Keys()) EXPECT_EQ(SampleSettings::Get(key), "") << key;
    // No secret at all, rather than four zeros, until one is supplied.
    EXPECT_FALSE(SampleSettings::AppSecret());
}

TEST_F(SampleSettingsTest, OnlyValuesOfTheRightShapeAreTaken) {
    struct Case {
        const char* item;
        const char* key;
        const char* taken; // "" when refused
    };
    // Pairs around the limits: six characters pass as an event token and five do not, capitals are
    // refused in the app token, a letter spoils the secret id, and the app secret needs four
    // numbers, not three.
    const Case cases[] = {
        {"adjust.eventToken=abc123", SampleSettings::kEventToken, "abc123"},
        {"adjust.revenueToken=abc12", SampleSettings::kRevenueToken, ""},
        {"adjust.appToken=q1w2e3r4t5y6", SampleSettings::kAppToken, "q1w2e3r4t5y6"},
        {"adjust.appToken=Q1W2E3R4T5Y6", SampleSettings::kAppToken, ""},
        {"adjust.secretId=42", SampleSettings::kSecretId, "42"},
        {"adjust.secretId=4x2", SampleSettings::kSecretId, ""},
        {"adjust.appSecret=1,2,3,4", SampleSettings::kAppSecret, "1,2,3,4"},
        {"adjust.appSecret=1,2,3", SampleSettings::kAppSecret, ""},
        {"thinking.url=https://th.example.com/sync", SampleSettings::kThinkingUrl, "https://th.example.com/sync"},
    };
    for (const Case& c : cases) {
        // Without this, the app token taken in one case would still be there when the next one
        // expects a refusal.
        SampleSettings::Reset();
        log.clear();
        SampleSettings::Apply({c.item});
        EXPECT_EQ(SampleSettings::Get(c.key), c.taken) << c.item;
        // The text after the first equals sign must not appear in the log, whether the value was
        // taken or refused; a warning may name the key only.
        std::string value = std::string(c.item).substr(std::string(c.item).find('=') + 1);
        for (auto& line : log.lines())
            EXPECT_EQ(line.text.find(value), std::string::npos) << "a value was logged: " << line.text;
        if (!*c.taken) {
            EXPECT_TRUE(log.contains(tw::LogLevel::Warning, c.key)) << c.item;
        }
    }
    SampleSettings::Reset();
    SampleSettings::Apply({"adjust.appSecret=11,22,33,44"});
    // Four different numbers show that the order is kept when the text is parsed.
    EXPECT_EQ(SampleSettings::AppSecret(), (std::array<int64_t, 4>{11, 22, 33, 44}));
}

TEST_F(SampleSettingsTest, UnknownKeysAndItemsWithoutAValueAreLeftOut) {
    SampleSettings::Apply({"adjust.token=abc123", "adjust.eventToken"});
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "Unknown sample setting: adjust.token"));
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "Sample setting without a value (KEY=VALUE): adjust.eventToken"));
    // The unknown key carried a well-formed event token, which must not end up under the known
    // key.
    EXPECT_EQ(SampleSettings::Get(SampleSettings::kEventToken), "");
}

TEST_F(SampleSettingsTest, PreferencesServeWhenTheRunGivesNothing) {
    tw::Prefs::SetString("sample.adjust.eventToken", "pref01");
    tw::Prefs::SetString("sample.adjust.secretId", "not a number");
    EXPECT_EQ(SampleSettings::Get(SampleSettings::kEventToken), "pref01");
    SampleSettings::Apply({"adjust.eventToken=run001"});
    // The value given for this run wins over the stored preference, which was served until then.
    EXPECT_EQ(SampleSettings::Get(SampleSettings::kEventToken), "run001");

    // Read twice on purpose: both reads give nothing, but the warning about the malformed
    // preference comes once and leaves out its text.
    EXPECT_EQ(SampleSettings::Get(SampleSettings::kSecretId), "");
    EXPECT_EQ(SampleSettings::Get(SampleSettings::kSecretId), "");
    EXPECT_EQ(log.count("Preference sample.adjust.secretId ignored"), 1);
    EXPECT_FALSE(log.contains("not a number"));
}

} // namespace
