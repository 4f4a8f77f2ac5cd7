/*
 * Writes preferences, reloads them and reads them back, so that values and deletions have to
 * survive a trip through the file. The second test starts from a file that isn't valid JSON and
 * follows it through the warning to the next successful write.
 */
#include "platform/io/Prefs.h"
#include "platform/io/Files.h"
#include "support/EngineFixture.h"

namespace tw {
namespace {

class PrefsTest : public test::EngineFixture {};

TEST_F(PrefsTest, ValuesKeepTheirTypesAndSurviveAReload) {
    // On a fresh start an absent key reads as 0 or an empty string when the caller gives no
    // fallback.
    EXPECT_EQ(Prefs::GetInt("gamejsonver"), 0);
    EXPECT_EQ(Prefs::GetString("isFirstInstall"), "");
    Prefs::SetInt("gamejsonver", 5);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("isFirstInstall", "1");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("gamejsonver"), 5);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("isFirstInstall"), "1");
    // A key read as another type falls back.
    EXPECT_EQ(Prefs::GetString("gamejsonver", "none"), "none");
    EXPECT_TRUE(Prefs::HasKey("volume"));
    Prefs::DeleteKey("volume");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("volume"));
}

TEST_F(PrefsTest, ADamagedFileStartsEmptyWithAWarningAndIsReplacedOnTheNextWrite) {
    // Written straight to the path, behind the back of Prefs, so that the reload meets broken
    // text.
    ASSERT_TRUE(files::WriteAtomic(Prefs::FilePath(), std::string("{not json")));
    Prefs::Reload();
    // The fallback of -1 differs from the built-in 0, which shows that the caller's value is the
    // one returned.
    EXPECT_EQ(Prefs::GetInt("gamejsonver", -1), -1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Preferences file is damaged"));
    Prefs::SetInt("gamejsonver", 2);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("gamejsonver"), 2);
    // The atomic write leaves no temporary files behind.
    EXPECT_EQ(files::ListDirectory(appData->path()), std::vector<std::string>{"prefs.json"});
}

} // namespace
} // namespace tw
