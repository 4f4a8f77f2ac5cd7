/*
 * Runs the content build against small source folders written to temporary directories, then reads
 * the output back and compares it with expected files, hashes and error texts. A fixture writes a
 * valid folder before each of its tests; a test then builds it as it stands or first overwrites
 * part of it. A build yields resources in memory, from which a manifest is derived, and both are
 * then written out as one folder. The remaining tests cover the brace check, the line finder, the
 * progress output and the repository's own English text table.
 */
#include "content/Build.h"
#include "ToolTestSupport.h"
#include "content/DataFile.h"
#include "content/Package.h"
#include "content/Report.h"
#include "content/TextTable.h"
#include "resources/Functions.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::ReadText;
using testing::ReadTree;
using testing::TempDir;
using testing::WriteFile;

// One record per line, with numbers that the error cases reuse. The round trip test compares it as
// parsed JSON, so the spacing may change freely but the records may not.
constexpr const char* kTexts = R"([
  { "id": 1040, "name": "Level" },
  { "id": 1041, "name": "Play" }
]
)";

// A content folder with one of each kind.
class BuildFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }

    // Rewrites the five files of the valid folder over whatever a test left there. Files that a
    // test added under other names stay, so a case that needs a clean start should break one of
    // these five.
    void Reset() {
        WriteFile(src / "texts/en.json", kTexts);
        WriteFile(src / "atlas/page.png", "\x89PNG page");
        WriteFile(src / "atlas/page.atlas", R"({"frames":{}})");
        WriteFile(src / "raw/notes.bin", "raw bytes");
        // Two entries leave out "version" and so land under V1, while the package lands under V3.
        // The second asset is renamed with "as"; the first keeps its file name, which covers both
        // ways to name a package entry.
        WriteContent(R"({
  "HotProject": 4,
  "resources": [
    { "name": "reboot/xml/language/lang/en.jsn", "kind": "datafile", "source": "texts/en.json", "check": "texts" },
    { "name": "reboot/atlas/ui.sa", "kind": "package", "version": 3,
      "assets": ["atlas/page.png", { "source": "atlas/page.atlas", "as": "ui.atlas" }] },
    { "name": "reboot/raw/notes.bin", "kind": "copy", "source": "raw/notes.bin" }
  ]
}
)");
    }

    // Replaces content.json alone, so the new text can still point at the source files that Reset
    // wrote.
    void WriteContent(std::string_view text) { WriteFile(src / "content.json", text); }

    std::string BuildError() { return testing::BuildErrorText(src.path()); }

    // Input and output are separate directories, so nothing a build writes can turn up among its
    // sources.
    TempDir src;
    TempDir out;
};

TEST_F(BuildFixture, WritesTheManifestAndEveryResourceAtItsVersionFolder) {
    ContentBuild build = BuildContent(src.path(), nullptr);
    fs::path dir = out / "packaged";
    WriteResourceFolder(dir, ManifestOf(build), build.resources);

    // The ordered JSON type keeps members in file order, where the plain one would sort them. The
    // comparison below therefore also pins the order of the manifest: that of content.json, with
    // "reboot/xml" ahead of "reboot/atlas".
    nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(ReadText(dir / "game.json"));
    // The hashes come from the files on disk, so the manifest has to agree with what was really
    // written and not just with the build's own memory of it.
    const std::string texts = testing::Sha256sumOf(dir / "V1/reboot/xml/language/lang/en.jsn");
    const std::string atlas = testing::Sha256sumOf(dir / "V3/reboot/atlas/ui.sa");
    const std::string notes = testing::Sha256sumOf(dir / "V1/reboot/raw/notes.bin");
    // The reference itself, on bytes known here: "raw bytes".
    ASSERT_EQ(notes, "9ab366ad455508d5f47b0128d7d243a2c0e4f5ce399b5f85cd10b343e745a4dc");
    EXPECT_EQ(manifest.dump(),
              R"({"state":"suc","HotProject":4,"datas":{"hotres":{)"
              R"("reboot/xml/language/lang/en.jsn":1,"reboot/atlas/ui.sa":3,"reboot/raw/notes.bin":1},)"
              R"("hotsha256":{"reboot/xml/language/lang/en.jsn":")" +
                  texts + R"(","reboot/atlas/ui.sa":")" + atlas + R"(","reboot/raw/notes.bin":")" + notes + R"("}}})");
    // Comparing the complete set of paths catches an extra file as well as a missing one.
    std::set<std::string> files;
    for (const auto& [path, bytes] : ReadTree(dir)) files.insert(path);
    EXPECT_EQ(files, (std::set<std::string>{"game.json", "V1/reboot/xml/language/lang/en.jsn", "V3/reboot/atlas/ui.sa",
                                            "V1/reboot/raw/notes.bin"}));

    // Both sides are parsed first, so the encoded table must carry the same records but may differ
    // in whitespace.
    EXPECT_EQ(nlohmann::json::parse(DecodeDataFile(ReadFileBytes(dir / "V1/reboot/xml/language/lang/en.jsn"))),
              nlohmann::json::parse(kTexts));
    std::vector<PackageEntry> assets = ReadPackageEntries(ReadFileBytes(dir / "V3/reboot/atlas/ui.sa"));
    // An assertion that stops the test, because the next lines index both entries.
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].name, "page.png");
    EXPECT_EQ(assets[1].name, "ui.atlas");
    EXPECT_EQ(ReadText(dir / "V1/reboot/raw/notes.bin"), "raw bytes");
}

// Builds twice from scratch instead of writing one build twice, so anything that varies between
// runs, such as a time stamp or an unstable order, shows up as differing paths or bytes.
TEST_F(BuildFixture, TwoBuildsGiveIdenticalBytes) {
    ContentBuild first = BuildContent(src.path(), nullptr);
    WriteResourceFolder(out / "a", ManifestOf(first), first.resources);
    ContentBuild second = BuildContent(src.path(), nullptr);
    WriteResourceFolder(out / "b", ManifestOf(second), second.resources);
    EXPECT_EQ(ReadTree(out / "a"), ReadTree(out / "b"));
}

TEST_F(BuildFixture, ABuildReplacesTheWholeEarlierOutput) {
    ContentBuild build = BuildContent(src.path(), nullptr);
    WriteResourceFolder(out / "p", ManifestOf(build), build.resources);
    // Leaves out both "HotProject" and "version" to exercise their defaults. With one resource
    // left, the V3 folder and the other V1 files of the first build must vanish.
    WriteContent(R"({"resources":[{"name":"only.bin","kind":"copy","source":"raw/notes.bin"}]})");
    build = BuildContent(src.path(), nullptr);
    WriteResourceFolder(out / "p", ManifestOf(build), build.resources);
    std::set<std::string> files;
    for (const auto& [path, bytes] : ReadTree(out / "p")) files.insert(path);
    EXPECT_EQ(files, (std::set<std::string>{"game.json", "V1/only.bin"})) << "no stale files of the earlier build";
    EXPECT_NE(ReadText(out / "p/game.json").find("\"HotProject\": 1"), std::string::npos) << "HotProject defaults to 1";
}

// Replacing an output folder removes what it held, so a folder with foreign content must be
// refused before anything in it is touched. The file is read again after the exception to prove
// that.
TEST_F(BuildFixture, RefusesToReplaceAFolderThatIsNoEarlierOutput) {
    WriteFile(out / "home/important.txt", "keep me");
    ContentBuild build = BuildContent(src.path(), nullptr);
    EXPECT_THROW(WriteResourceFolder(out / "home", ManifestOf(build), build.resources), ContentError);
    EXPECT_EQ(ReadText(out / "home/important.txt"), "keep me");
}

TEST_F(BuildFixture, ErrorsNameTheSourceFileAndLine) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        // Being a pattern, it needs dots, braces and brackets escaped. A case may leave a detail
        // open, as the \d+ for the column in the content.json syntax error does.
        const char* expected; // regular expression on the error text
    } cases[] = {
        {"JSON syntax error in a source", "texts/en.json",
         "[\n  { \"id\": 1040, \"name\": \"Level\" }\n  { \"id\": 1 }\n]", R"(texts/en\.json:3:3: JSON syntax error)"},
        {"duplicate text number", "texts/en.json",
         "[\n  { \"id\": 1040, \"name\": \"a\" },\n  { \"id\": 1040, \"name\": \"b\" }\n]",
         R"(texts/en\.json:3: text number 1040 is used twice)"},
        {"placeholder in a text", "texts/en.json", "[\n  { \"id\": 1041, \"name\": \"Play {0}\" }\n]",
         R"(texts/en\.json:2: text 1041: placeholder "\{0\}")"},
        {"lone brace in a text", "texts/en.json", "[\n\n  { \"id\": 1044, \"name\": \"Tilt }\" }\n]",
         R"(texts/en\.json:3: text 1044: lone '\}')"},
        {"text without a name", "texts/en.json", "[\n  { \"id\": 1042 }\n]", R"(texts/en\.json:2: text 1042 needs)"},
        {"JSON syntax error in content.json", "content.json", "{\n  \"resources\": [\n    { \"kind\": copy }\n  ]\n}",
         R"(content\.json:3:\d+: JSON syntax error)"},
        {"unknown kind", "content.json",
         "{\"resources\": [\n{\"name\": \"a\", \"kind\": \"copy\", \"source\": \"raw/notes.bin\"},\n"
         "{\"name\": \"b\", \"kind\": \"sprites\"}]}",
         R"(content\.json:3: resources\[1\]: unknown kind "sprites" \(known: datafile, package, copy, levels, atlas, font, sounds\))"},
        {"unknown member", "content.json",
         "{\"resources\": [\n{\"name\": \"a\", \"kind\": \"copy\", \"sources\": \"raw/notes.bin\"}]}",
         R"(content\.json:2: "a": unknown member "sources" for kind "copy")"},
        {"missing source", "content.json",
         "{\"resources\": [\n{\"name\": \"a\", \"kind\": \"copy\", \"source\": \"no.bin\"}]}",
         R"(content\.json:2: "a": source "no\.bin" does not exist)"},
        {"source outside the content folder", "content.json",
         "{\"resources\": [\n{\"name\": \"a\", \"kind\": \"copy\", \"source\": \"../etc/passwd\"}]}",
         R"(content\.json:2: "a": source "\.\./etc/passwd" is not a path inside)"},
        {"resource built twice", "content.json",
         "{\"resources\": [\n{\"name\": \"a\", \"kind\": \"copy\", \"source\": \"raw/notes.bin\"},\n"
         "{\"name\": \"a\", \"kind\": \"copy\", \"source\": \"raw/notes.bin\"}]}",
         R"(content\.json:3: "a": resource "a" is built twice)"},
        {"asset without a kind", "content.json",
         "{\"resources\": [\n{\"name\": \"p.sa\", \"kind\": \"package\", \"assets\": [\"raw/notes.bin\"]}]}",
         R"(content\.json:2: "p\.sa": asset "notes\.bin" has no asset kind)"},
        {"bad version", "content.json",
         "{\"resources\": [\n{\"name\": \"a\", \"kind\": \"copy\", \"source\": \"raw/notes.bin\", \"version\": 0}]}",
         R"(content\.json:2: "a": "version" must be a positive integer)"},
    };
    for (const Case& c : cases) {
        // A case may break either the text table or content.json, so the valid folder is restored
        // first. Otherwise the previous case's broken file could raise the error instead.
        Reset();
        WriteFile(src / c.file, c.text);
        std::string error = BuildError();
        EXPECT_TRUE(std::regex_search(error, std::regex(c.expected))) << c.what << "\n  got: " << error;
        // rfind with position 0 tests for a prefix. The pattern search above matches anywhere in
        // the message, so the leading path needs this check of its own.
        EXPECT_EQ(error.rfind(src.path(), 0), 0u) << c.what << ": the path leads the message";
    }
}

TEST_F(BuildFixture, RefusesUnsafeResourceNames) {
    struct Case {
        const char* name; // as JSON string text
        const char* reason;
    } cases[] = {
        {"/etc/game.jsn", "it is absolute"},
        {"C:/game.jsn", "it is absolute"},
        {"reboot/../../x.jsn", "it contains \"..\""},
        {"..", "it contains \"..\""},
        {"reboot\\\\x.jsn", "it contains a backslash"},
        {"reboot/x\\u0000.jsn", "it contains a NUL character"},
        {"", "it is empty"},
        {"reboot//x.jsn", "it has an empty path segment"},
        {"reboot/", "it names a folder"},
        {"./x.jsn", "it has a \".\" path segment"},
    };
    for (const Case& c : cases) {
        // Doubled braces come out of fmt as single ones, and the lone {} takes the name. No Reset
        // is needed, since each round overwrites the one file it changes.
        WriteContent(
            fmt::format(R"({{"resources":[{{"name":"{}","kind":"copy","source":"raw/notes.bin"}}]}})", c.name));
        std::string error = BuildError();
        EXPECT_NE(error.find(std::string("unsafe resource name: ") + c.reason), std::string::npos)
            << c.name << "\n  got: " << error;
    }
}

// An empty result means the text has no problem. "{{{0}}}" is an escaped brace, a placeholder and
// another escaped brace, so a check that merely looked for doubled braces would wrongly pass it;
// "end {" tries a brace with nothing after it.
TEST(TextTableCheck, OnlyDoubledBracesPassWithoutArguments) {
    EXPECT_EQ(FormatStringProblem("Level"), "");
    EXPECT_EQ(FormatStringProblem("{{literal}}"), "");
    EXPECT_EQ(FormatStringProblem(""), "");
    EXPECT_NE(FormatStringProblem("{0}"), "");
    EXPECT_NE(FormatStringProblem("a { b"), "");
    EXPECT_NE(FormatStringProblem("a } b"), "");
    EXPECT_NE(FormatStringProblem("{{{0}}}"), "");
    EXPECT_NE(FormatStringProblem("end {"), "");
}

TEST(SourceLines, FindTheMemberItselfNotALookalike) {
    std::string_view text = "[\n {\"id\": 10400, \"name\": \"id\"},\n {\"id\" : 1040},\n {\"id\":1040}\n]";
    EXPECT_EQ(LineOfMember(text, "id", 0, "1040"), 3) << "10400 is another number";
    EXPECT_EQ(LineOfMember(text, "id", 1, "1040"), 4);
    EXPECT_EQ(LineOfMember(text, "id", 2, "1040"), 0);
    EXPECT_EQ(LineOfMember(text, "name"), 2);
    EXPECT_EQ(LineOfMember(text, "id", 3), 0) << "the string \"id\" is a value, not a member";
}

TEST(ProgressLine, RewritesOneLineOnATerminalAndOnlySummarisesElsewhere) {
    std::ostringstream live;
    {
        // The inner block destroys the Progress before the stream is compared, so output from its
        // destructor would be noticed too.
        Progress progress(live, true);
        progress.Start(2);
        progress.Step("a.jsn");
        progress.Step("b.sa");
        progress.Finish("built 2");
    }
    // A carriage return plus the erase sequence clears the line before each text, so a short name
    // leaves no tail of a longer one. The line break comes only with Finish.
    EXPECT_EQ(live.str(), "\r\x1b[K[1/2] a.jsn\r\x1b[K[2/2] b.sa\r\x1b[Kbuilt 2\n");
    std::ostringstream log;
    {
        Progress progress(log, false);
        progress.Start(1);
        progress.Step("a.jsn");
        progress.Finish("built 1");
    }
    EXPECT_EQ(log.str(), "built 1\n");
}

// The shipped content: the English text table the screens read.
TEST(ShippedContent, TheEnglishTextTableHasEveryScreenText) {
    const ContentBuild& build = testing::RepositoryBuild();
    const BuiltResource* texts = nullptr;
    for (const BuiltResource& r : build.resources)
        if (r.name == "reboot/xml/language/lang/en.jsn") texts = &r;
    ASSERT_NE(texts, nullptr);
    // Decodes through Functions::GetJsonByJsn, where the fixture test uses DecodeDataFile, so the
    // shipped bytes are checked against the reader in resources/ as well.
    nlohmann::json table = nlohmann::json::parse(Functions::GetJsonByJsn(texts->bytes));
    std::map<int, std::string> byId;
    for (const nlohmann::json& record : table) byId[record.at("id").get<int>()] = record.at("name").get<std::string>();
    for (int id : {1031, 1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046}) {
        // Must come before the lookups below, because operator[] on the map would silently insert
        // an empty text for a missing number.
        ASSERT_TRUE(byId.count(id)) << id;
        EXPECT_FALSE(byId[id].empty()) << id;
        EXPECT_EQ(FormatStringProblem(byId[id]), "") << id;
    }
    EXPECT_EQ(byId[1040], "Level");
    // The whole text must be one https address: a host of lower-case letters and dots, a slash,
    // then at least one character and no spaces. A host with a digit or hyphen would need a wider
    // pattern.
    EXPECT_TRUE(std::regex_match(byId[1037], std::regex("https://[a-z.]+/\\S+"))) << byId[1037];
    EXPECT_TRUE(std::regex_match(byId[1039], std::regex("https://[a-z.]+/\\S+"))) << byId[1039];
    EXPECT_NE(byId[1037], byId[1039]);
}

} // namespace
} // namespace tw::content
