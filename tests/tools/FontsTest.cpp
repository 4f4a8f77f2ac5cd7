#include "content/Fonts.h"
#include "ToolTestSupport.h"
#include "content/Build.h"
#include "content/Report.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::TempDir;
using testing::WriteFile;

const fs::path kLato = "/usr/share/fonts/truetype/lato";

TEST(FontKind, SystemFontsOnlyFromBelowUsrShareFonts) {
    struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {(kLato / "Lato-Regular.ttf").string(), true},
        {"/etc/passwd", false},
        {"/usr/share/fonts/../../../etc/passwd", false},
        {"/usr/share/fonts/truetype/../../../../etc/hostname.ttf", false},
        {"/usr/share/fontsx/evil.ttf", false},
        {"/usr/share/fonts", false},
        {"/usr/share/fonts/truetype/lato/missing.ttf", false},
        {"/usr/share/fonts/truetype/lato/", false},
        {"fonts/Lato-Regular.ttf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemFontRefusal(c.path).empty(), c.allowed) << c.path << ": " << SystemFontRefusal(c.path);
}

TEST(FontKind, RefusesAbsolutePathsElsewhereEvenToFonts) {
    TempDir src;
    // A real font, but reached by an absolute path outside /usr/share/fonts/.
    fs::create_directories(src / "fonts");
    fs::copy_file(kLato / "Lato-Bold.ttf", src / "fonts/Lato-Bold.ttf");
    for (std::string path : {std::string("/etc/passwd"), src / "fonts/Lato-Bold.ttf"}) {
        WriteFile(
            src / "content.json",
            fmt::format(
                "{{\"resources\": [\n{{\"name\": \"reboot/font/en.font\", \"kind\": \"font\", \"files\": [\"{}\"]}}]}}",
                path));
        std::string error = testing::BuildErrorText(src.path());
        EXPECT_NE(error.find("content.json:2: \"reboot/font/en.font\": font \"" + path +
                             "\" refused: only fonts below "
                             "/usr/share/fonts/"),
                  std::string::npos)
            << error;
    }
}

TEST(FontKind, PackagesTheFontsInTheirOrderUnderTheirFileNames) {
    TempDir src;
    fs::create_directories(src / "fonts");
    fs::copy_file(kLato / "Lato-Black.ttf", src / "fonts/Title.ttf");
    WriteFile(src / "content.json", R"({"resources": [
  {"name": "reboot/font/en.font", "kind": "font",
   "files": ["/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "fonts/Title.ttf"]},
  {"kind": "font", "out": "splash", "files": ["/usr/share/fonts/truetype/lato/Lato-Bold.ttf"]}
]})");
    ContentBuild build = BuildContent(src.path(), nullptr);
    ASSERT_EQ(build.resources.size(), 2u);
    std::vector<testing::ZipEntry> entries = testing::ReadWithLibzip(build.resources[0].bytes);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Lato-Regular.ttf");
    EXPECT_EQ(entries[1].name, "Lato-Bold.ttf");
    EXPECT_EQ(entries[2].name, "Title.ttf");
    Bytes bold = ReadFileBytes(kLato / "Lato-Bold.ttf");
    EXPECT_EQ(entries[1].data, std::string(bold.begin(), bold.end()));

    EXPECT_EQ(build.resources[1].name, "splash/Lato-Bold.ttf");
    EXPECT_TRUE(build.resources[1].plain);
    EXPECT_EQ(build.resources[1].bytes, bold);
}

TEST(FontKind, RefusesWhatIsNoFontOrComesTwice) {
    TempDir src;
    WriteFile(src / "fonts/readme.txt", "x");
    struct Case {
        const char* files;
        const char* expected;
    } cases[] = {
        {R"(["fonts/readme.txt"])", "font \"fonts/readme.txt\" is not a .ttf or .otf file"},
        {R"([])", "\"files\" lists no font"},
        {R"(["/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "/usr/share/fonts/truetype/lato/Lato-Bold.ttf"])",
         "two fonts are named \"Lato-Bold.ttf\""},
    };
    for (const Case& c : cases) {
        WriteFile(src / "content.json",
                  fmt::format(R"({{"resources": [{{"name": "f.font", "kind": "font", "files": {}}}]}})", c.files));
        std::string error = testing::BuildErrorText(src.path());
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.files << "\n  got: " << error;
    }
}

} // namespace
} // namespace tw::content
