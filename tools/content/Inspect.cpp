/*
 * Renders built content as text and compares manifests. Inspect picks a format from the path and
 * the file's bytes, then hands over to a describer or decodes to JSON. A comparison has two
 * stages: DiffManifests sorts entries by name, version and digest alone, and DescribeDiff prints
 * that result, using optional readers to fetch the bytes of each side. FolderReader supplies such
 * a reader for files stored beside a manifest.
 */
#include "content/Inspect.h"

#include "content/ContentDiff.h"
#include "content/DataFile.h"
#include "content/Files.h"
#include "content/Package.h"
#include "content/Report.h"

namespace fs = std::filesystem;

namespace tw::content {

namespace {

bool StartsWith(const Bytes& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::string DescribePackage(const Bytes& bytes) {
    std::vector<PackageEntry> entries = ReadPackageEntries(bytes);
    std::string out = fmt::format("package: {} assets\n", entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PackageEntry& e = entries[i];
        std::optional<AssetKind> kind = AssetKindOf(e.name);
        out += fmt::format("  {:>3}  {:<8}  {:>9} bytes  {:<7}  {}\n", i, kind ? AssetKindName(*kind) : "unknown",
                           e.size, e.deflated ? "deflate" : "store", e.name);
    }
    return out;
}

} // namespace

std::string DescribeManifest(const Manifest& manifest) {
    std::string out =
        fmt::format("manifest: HotProject {}, {} resources\n", manifest.hotProject, manifest.hotres.size());
    for (const ManifestEntry& e : manifest.hotres) {
        if (e.sha256.empty())
            out += fmt::format("  {}\n", DownloadUrl(e.name, e.version));
        else
            out += fmt::format("  {}  sha256 {}\n", DownloadUrl(e.name, e.version), e.sha256);
    }
    return out;
}

ResourceReader FolderReader(const fs::path& path, const std::string& product) {
    std::error_code ec;
    // A path to a manifest file stands for the folder holding it: rel/history/a.json first gives
    // rel/history, then rel.
    fs::path folder = fs::is_directory(path, ec) ? FindManifestFolder(path, product) : path.parent_path();
    // An earlier release's game.json, kept in the release's history, names the files of its release folder.
    if (folder.filename() == "history") folder = folder.parent_path();
    // The folder is captured by value since the reader outlives this call. A missing file gives no
    // value, while one that exists but cannot be read throws.
    return [folder](const std::string& name, int version) -> std::optional<Bytes> {
        const fs::path file = folder / DownloadUrl(name, version);
        std::error_code error;
        if (!fs::is_regular_file(file, error)) return std::nullopt;
        return ReadFileBytes(file);
    };
}

Manifest LoadManifest(const fs::path& path, const std::string& product) {
    std::error_code ec;
    fs::path file = fs::is_directory(path, ec) ? FindManifestFolder(path, product) / "game.json" : path;
    return ReadManifestFile(file);
}

std::string Inspect(const fs::path& path, const std::string& product) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return DescribeManifest(LoadManifest(path, product));
    Bytes bytes = ReadFileBytes(path);
    // The signature of a ZIP local file header marks a package. The package readers get only
    // bytes, so their errors are rethrown with the path.
    if (StartsWith(bytes, "PK\x03\x04")) {
        try {
            std::optional<LevelModelInfo> level = ReadLevelModel(bytes);
            return DescribePackage(bytes) + (level ? DescribeLevelModel(*level) : std::string());
        } catch (const ContentError& e) {
            throw ContentError(path, 0, e.message());
        }
    }
    std::string text(bytes.begin(), bytes.end());
    // This test must come before decoding, as a game.json is plain text and would be rejected
    // below. Finding both keys only selects the format; ReadManifest does the parsing.
    if (text.find("\"state\"") != std::string::npos && text.find("\"datas\"") != std::string::npos)
        return DescribeManifest(ReadManifest(text, path));
    std::string json;
    try {
        json = DecodeDataFile(bytes);
    } catch (const ContentError& e) {
        throw ContentError(path, 0, "not a data file, package or game.json: " + e.message());
    }
    try {
        // The ordered type keeps members in file order, and passing false leaves non-ASCII
        // characters as UTF-8 instead of escaping them.
        return nlohmann::ordered_json::parse(json).dump(2, ' ', false) + "\n";
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(path, 0, std::string("the data file decodes, but not to JSON: ") + e.what());
    }
}

ManifestDiff DiffManifests(const Manifest& a, const Manifest& b) {
    ManifestDiff diff;
    diff.hotProjectBefore = a.hotProject;
    diff.hotProjectAfter = b.hotProject;
    for (const ManifestEntry& e : a.hotres) {
        // The tests run in this order so that an entry of A lands in one list at most. Digests
        // matter only at equal versions, and an empty one counts as unknown: V3 without a digest
        // against V3 with one is no difference. A lower version in B is a change too.
        const ManifestEntry* other = b.Find(e.name);
        if (!other)
            diff.removed.push_back(e);
        else if (other->version != e.version)
            diff.changed.push_back({e, other->version});
        else if (!e.sha256.empty() && !other->sha256.empty() && e.sha256 != other->sha256)
            diff.redigested.push_back({e, other->sha256});
    }
    for (const ManifestEntry& e : b.hotres)
        if (!a.Find(e.name)) diff.added.push_back(e);
    return diff;
}

std::string DescribeDiff(const ManifestDiff& diff, const ResourceReader& before, const ResourceReader& after) {
    if (diff.empty()) return "manifests are identical\n";
    // Reads each side at its own version: a change from V3 to V4 asks before for 3 and after for
    // 4. Calling an unset reader would throw, hence the first test. When either side lacks the
    // bytes, the resource keeps its line without details.
    auto inside = [&](const std::string& name, int a, int b) -> std::string {
        if (!before || !after) return "";
        std::optional<Bytes> old = before(name, a), now = after(name, b);
        return old && now ? DescribeContentChange(name, *old, *now) : "";
    };
    std::string out;
    if (diff.hotProjectBefore != diff.hotProjectAfter)
        out += fmt::format("HotProject {} -> {}\n", diff.hotProjectBefore, diff.hotProjectAfter);
    for (const auto& [e, version] : diff.changed)
        out += fmt::format("~ {}  V{} -> V{}\n", e.name, e.version, version) + inside(e.name, e.version, version);
    for (const auto& [e, digest] : diff.redigested)
        out += fmt::format("! {}  V{} has other bytes: sha256 {} -> {}\n", e.name, e.version, e.sha256, digest) +
               inside(e.name, e.version, e.version);
    for (const ManifestEntry& e : diff.added) {
        out += fmt::format("+ {}  V{}\n", e.name, e.version);
        // A new level is shown whole.
        std::optional<Bytes> bytes = after ? after(e.name, e.version) : std::nullopt;
        // Only the after side is needed, as an added resource has no earlier bytes; one that is
        // not a level keeps its single line.
        if (std::optional<LevelModelInfo> level = bytes ? ReadLevelModel(*bytes) : std::nullopt)
            out += "    " + DescribeLevelModel(*level);
    }
    for (const ManifestEntry& e : diff.removed) out += fmt::format("- {}  V{}\n", e.name, e.version);
    return out;
}

} // namespace tw::content
