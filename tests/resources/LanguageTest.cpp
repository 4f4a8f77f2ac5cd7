/*
 * Checks the text table behind Language: lookup by number, filling in of {0}-style arguments,
 * replacement of {=number} references, and the rules for loading a table. The table and the
 * current language are static state, so the LanguageTest fixture empties the table and calls
 * InitLanguage on both sides of a test, loading kTable in between. The last case takes the longer
 * path, from a packaged .jsn file through AsyncLoader and GetJsonByJsn into ReadLangXml.
 */
#include "resources/Language.h"
#include "platform/io/AppFolders.h"
#include "resources/AsyncLoader.h"
#include "resources/DataFiles.h"
#include "resources/Functions.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Entry 8 doubles its braces to get literal ones, entries 9 and 10 hold a single brace so that
// formatting them fails, and entry 11 spells its keys in another case and carries an extra field
// that loading must tolerate.
const char* kTable = R"([
  {"id": 1037, "name": "https://tiltwise.invalid/privacy"},
  {"id": 1040, "name": "Level"},
  {"id": 1041, "name": "Start"},
  {"id": 7, "name": "{0} of {1} stars"},
  {"id": 8, "name": "{{braces}} and {0}"},
  {"id": 9, "name": "a lone { brace"},
  {"id": 10, "name": "a lone } brace"},
  {"Id": 11, "NAME": "case does not matter", "extra": true},
  {"id": 12, "name": "{=1040}"}
])";

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw::Log::SetConsole(false);
        // ReadLangXml adds to what is already there and throws on a number it knows, so the table
        // has to be empty before kTable goes in.
        Language::langXML.clear();
        Language::InitLanguage();
        Language::ReadLangXml(kTable);
    }
    void TearDown() override {
        Language::langXML.clear();
        Language::InitLanguage();
    }
    tw::LogCapture log;
};

TEST_F(LanguageTest, LooksTextsUpByNumber) {
    EXPECT_EQ(Language::GetLang(1040), "Level");
    EXPECT_EQ(Language::GetLang(1040) + " " + std::to_string(7), "Level 7");
    EXPECT_EQ(Language::GetLang(11), "case does not matter");
    EXPECT_EQ(Language::GetLang(9999), "");
    EXPECT_THROW(Language::GetLangStrict(9999), std::out_of_range);
    EXPECT_EQ(Language::GetLangStrict(1041), "Start");
}

TEST_F(LanguageTest, FillsInArgumentsAsCompositeFormatStrings) {
    EXPECT_EQ(Language::GetLang(7, {2, 3}), "2 of 3 stars");
    EXPECT_EQ(Language::GetLang(7, {"two", 0.5}), "two of 0.5 stars");
    // Doubled braces shrink to one without taking an argument, and a bool prints as True with a
    // capital letter.
    EXPECT_EQ(Language::GetLang(8, {true}), "{braces} and True");
    EXPECT_EQ(Language::Format("{1}{0}{1}", {"a", "b"}), "bab");
    EXPECT_EQ(Language::Format("0.1 is {0}", {0.1}), "0.1 is 0.1");
}

TEST_F(LanguageTest, RaisesFormatErrors) {
    // The call without arguments formats the text as well, so {0} with nothing to fill it throws
    // instead of staying visible.
    EXPECT_THROW(Language::GetLang(7), LangFormatError) << "an index beyond the arguments";
    EXPECT_THROW(Language::GetLang(7, {1}), LangFormatError);
    EXPECT_THROW(Language::GetLang(9), LangFormatError);
    EXPECT_THROW(Language::GetLang(10), LangFormatError);
    // A placeholder has to be a bare decimal index in closed braces; a name, a format suffix, a
    // leading space or an index too large for an integer is refused.
    for (const char* bad : {"{", "}", "{}", "{x}", "{0", "{0:D}", "{ 0}", "{99999999999999999999}"})
        EXPECT_THROW(Language::Format(bad, {1}), LangFormatError) << bad;
}

TEST_F(LanguageTest, ReplacesNumberedReferencesInServerMessages) {
    EXPECT_EQ(Language::GetServerLang("a{=1041}b{=1041}"), "aStartbStart");
    EXPECT_EQ(Language::GetServerLang("x{=12a}y"), "x{=12a}y");
    // The inner {=1040} becomes Level, and the outer braces then enclose no number, so they stay
    // as text.
    EXPECT_EQ(Language::GetServerLang("{={=1040}}"), "{=Level}");
    EXPECT_EQ(Language::GetServerLang("gone:{=4242}."), "gone:.");
    EXPECT_EQ(Language::GetServerLang("no references"), "no references");
    // Unlike {=12a}, which is left alone, an empty or oversized number counts as a reference and
    // throws.
    EXPECT_THROW(Language::GetServerLang("{=}"), std::invalid_argument);
    EXPECT_THROW(Language::GetServerLang("{=99999999999}"), std::out_of_range);
}

TEST_F(LanguageTest, ADuplicateNumberIsAnErrorAndTheTableOnlyGrows) {
    // Entry 500 is stored before 1040 clashes, and it stays: a failed load is not rolled back.
    EXPECT_THROW(Language::ReadLangXml(R"([{"id": 500, "name": "new"}, {"id": 1040, "name": "again"}])"),
                 std::runtime_error);
    EXPECT_EQ(Language::GetLang(500), "new");
    EXPECT_EQ(Language::GetLang(1040), "Level");
    EXPECT_THROW(Language::ReadLangXml(R"({"id": 1, "name": "not an array"})"), tw::JsonError);
    EXPECT_THROW(Language::ReadLangXml("[{"), tw::JsonError);
}

TEST_F(LanguageTest, KnowsWhichCalendarsStartOnMonday) {
    EXPECT_EQ(Language::lang, "en");
    EXPECT_EQ(Language::GetNowLangue(), "en");
    EXPECT_FALSE(Language::calendarMondayFirst());
    for (const std::string* code :
         {&Language::ZH, &Language::CH, &Language::IT, &Language::DE, &Language::ES, &Language::FR, &Language::RU}) {
        Language::lang = *code;
        EXPECT_TRUE(Language::calendarMondayFirst()) << *code;
    }
    for (const std::string* code : {&Language::EN, &Language::JA, &Language::KO, &Language::PT}) {
        Language::lang = *code;
        EXPECT_FALSE(Language::calendarMondayFirst()) << *code;
    }
}

class LanguageFileTest : public tw::test::EngineFixture {
protected:
    void TearDown() override {
        Language::langXML.clear();
        EngineFixture::TearDown();
    }
};

TEST_F(LanguageFileTest, ReadsTheTextTableFromItsPackagedDataFile) {
    tw::test::TempDir packaged;
    tw::AppFolders::setPackagedDataPath(packaged.path());
    tw::test::WriteFile(packaged / "V1/reboot/xml/language/lang/en.jsn",
                        tw::test::MakeJsn(R"([{"id": 1040, "name": "Niveau é"}, {"id": 1044, "name": "Tilt!"}])"));
    Language::langXML.clear();
    AsyncLoader loader;
    auto task = loader.packagedLoader("V1/reboot/xml/language/lang/" + Language::lang + ".jsn");
    // The load needs frames to finish, so the result may be read only after the task reports done.
    ASSERT_TRUE(runUntil([&] { return task.done(); }));
    WebRequestPtr response = task.result();
    ASSERT_TRUE(response);
    Language::ReadLangXml(Functions::GetJsonByJsn(response->bytes()));
    EXPECT_EQ(Language::GetLang(1040), "Niveau é");
    EXPECT_EQ(Language::GetLang(1044), "Tilt!");
}

} // namespace
