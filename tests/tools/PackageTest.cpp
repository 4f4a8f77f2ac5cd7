/*
 * Packs small asset lists with WritePackage and reads the bytes back twice, through the
 * ReadWithLibzip helper and through ReadPackageEntries, so names, order, contents and compression
 * methods can be compared with the input. Further checks cover output that must not depend on the
 * time zone, the mapping from file name to asset kind, and input that must be refused with
 * ContentError.
 */
#include "content/Package.h"

#include "ToolTestSupport.h"
#include "content/Report.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <zip.h>

namespace tw::content {
namespace {

using testing::ReadWithLibzip;
using testing::ZipEntry;

Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::vector<PackageAsset> SampleAssets() {
    // Order matters here: the packing test expects index 0 to be stored, index 2 to be deflated
    // and index 3 to be home.tpl. The 3000 equal letters give deflate something to shrink.
    return {{"page.png", B("\x89PNG fake page")},
            {"page.atlas", B(R"({"frames":{"star":{"x":0,"y":0,"w":8,"h":8}}})")},
            {"Ball.glb", B(std::string(3000, 'g'))},
            {"home.tpl", B(R"({"name":"home"})")}};
}

TEST(Package, EntriesKeepTheListedOrderNamesAndBytes) {
    std::vector<PackageAsset> assets = SampleAssets();
    std::vector<ZipEntry> entries = ReadWithLibzip(WritePackage(assets));
    ASSERT_EQ(entries.size(), assets.size());
    for (size_t i = 0; i < assets.size(); ++i) {
        EXPECT_EQ(entries[i].name, assets[i].name);
        EXPECT_EQ(entries[i].data, std::string(assets[i].bytes.begin(), assets[i].bytes.end()));
    }
    EXPECT_EQ(entries[0].method, ZIP_CM_STORE) << "an already compressed image is stored";
    EXPECT_EQ(entries[2].method, ZIP_CM_DEFLATE);
    std::vector<PackageEntry> listed = ReadPackageEntries(WritePackage(assets));
    ASSERT_EQ(listed.size(), assets.size());
    EXPECT_EQ(listed[3].name, "home.tpl");
}

TEST(Package, SameAssetsGiveSameBytesInAnyTimeZone) {
    const char* saved = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may stop being valid when setenv changes the
    // variable.
    std::string savedTz = saved ? saved : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Bytes utc = WritePackage(SampleAssets());
    ::setenv("TZ", "Pacific/Kiritimati", 1);
    ::tzset();
    // Zip entries carry a local date and time without a zone, so a clock reading passed through
    // local time would differ between UTC and this zone, 14 hours ahead.
    Bytes far = WritePackage(SampleAssets());
    if (saved)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(utc, far);
}

TEST(Package, AssetKindFollowsTheExtension) {
    struct Case {
        const char* name;
        std::optional<AssetKind> kind;
    } cases[] = {{"a.png", AssetKind::Texture}, {"a.JPG", AssetKind::Texture}, {"ui.atlas", AssetKind::Atlas},
                 {"f.ttf", AssetKind::Font},    {"f.otf", AssetKind::Font},    {"s.wav", AssetKind::Audio},
                 {"s.ogg", AssetKind::Audio},   {"m.glb", AssetKind::Model},   {"t.tpl", AssetKind::Template},
                 {"notes.txt", std::nullopt},   {"png", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(AssetKindOf(c.name), c.kind) << c.name;
}

TEST(Package, RefusesWhatTheGameCouldNotLoad) {
    EXPECT_THROW(WritePackage({}), ContentError);
    EXPECT_THROW(WritePackage({{"readme.txt", B("x")}}), ContentError);
    EXPECT_THROW(WritePackage({{"a.png", B("1")}, {"a.png", B("2")}}), ContentError);
    // The text starts with the signature of a zip local file header, so looking at the first four
    // bytes alone would not be enough to refuse it.
    EXPECT_THROW(ReadPackageEntries(B("PK\x03\x04 not really a zip")), ContentError);
}

} // namespace
} // namespace tw::content
