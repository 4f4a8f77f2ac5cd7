#include "content/Publish.h"

#include "content/Build.h"
#include "content/Files.h"
#include "content/Inspect.h"
#include "content/Report.h"

#include <map>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

// Every file below the output's release folder, by relative path: the bytes that must never change.
std::map<std::string, Bytes> ReadRelease(const fs::path& folder) {
    std::map<std::string, Bytes> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->is_regular_file()) out[fs::relative(it->path(), folder).generic_string()] = ReadFileBytes(it->path());
    return out;
}

// The highest version under which the output holds a file of `name`; 0 when none.
int HighestPublished(const std::map<std::string, Bytes>& release, const std::string& name) {
    int highest = 0;
    for (const auto& [path, bytes] : release) {
        size_t slash = path.find('/');
        if (slash == std::string::npos || path[0] != 'V' || path.compare(slash + 1, std::string::npos, name) != 0)
            continue;
        try {
            highest = std::max(highest, std::stoi(path.substr(1, slash - 1)));
        } catch (const std::exception&) {
        }
    }
    return highest;
}

bool SameManifest(const Manifest& a, const Manifest& b) { return WriteManifest(a) == WriteManifest(b); }

} // namespace

PublishResult Publish(const PublishOptions& options, Progress* progress) {
    if (!UnsafeNameReason(options.product).empty() || options.product.find('/') != std::string::npos)
        throw ContentError(fmt::format("product \"{}\" must be a plain folder name", options.product));
    fs::path previousFolder = FindManifestFolder(options.previous, options.product);
    Manifest previous = ReadManifestFile(previousFolder / "game.json");
    // Everything is read and built before anything is written, so --out may even be the previous release.
    ContentBuild build = BuildContent(options.content, progress);

    PublishResult result;
    result.warnings = std::move(build.warnings);
    result.folder = options.out / ReleaseFolder(options.product);
    std::map<std::string, Bytes> release = ReadRelease(result.folder);
    std::error_code ec;
    const bool hadRelease = fs::is_regular_file(result.folder / "game.json", ec);
    result.before.hotProject = 0;
    if (hadRelease) result.before = ReadManifestFile(result.folder / "game.json");

    // Plain files ship inside the app only; a release carries resources.
    std::vector<BuiltResource> resources;
    for (BuiltResource& r : build.resources)
        if (!r.plain) resources.push_back(std::move(r));
    for (const BuiltResource& r : resources) {
        const ManifestEntry* old = previous.Find(r.name);
        const std::string digest = DigestOf(r.bytes);
        // Bytes the output already holds under some version keep that version.
        auto heldAs = [&](int version) {
            auto it = release.find(DownloadUrl(r.name, version));
            return it != release.end() && it->second == r.bytes;
        };
        auto takenBy = [&](int version) { return release.count(DownloadUrl(r.name, version)) > 0 && !heldAs(version); };
        const ManifestEntry* current = result.before.Find(r.name);
        int version = 0;
        bool same = false;
        if (old) {
            fs::path oldFile = previousFolder / DownloadUrl(r.name, old->version);
            if (fs::is_regular_file(oldFile, ec)) {
                Bytes oldBytes = ReadFileBytes(oldFile);
                same = oldBytes == r.bytes;
                // Players may hold the damaged bytes under the old version: a new version replaces them.
                if (same && !old->sha256.empty() && DigestOf(oldBytes) != old->sha256) {
                    result.warnings.push_back(fmt::format("{}: does not match its SHA-256 in the previous release; "
                                                          "publishing it as changed", oldFile.string()));
                    same = false;
                }
            } else {
                result.warnings.push_back(fmt::format("{}: missing from the previous release; publishing it as changed",
                                                      oldFile.string()));
            }
        }
        if (current && heldAs(current->version)) version = current->version;
        else if (same && !takenBy(old->version)) version = old->version;
        else if (!old && !takenBy(r.version)) version = r.version;
        else {
            // A version no earlier release of the output (nor --previous) has used for this name.
            version = std::max({old ? old->version : 0, current ? current->version : 0,
                                HighestPublished(release, r.name), r.version - 1}) + 1;
            if (same && takenBy(old->version))
                result.warnings.push_back(fmt::format("{}: the output already publishes other bytes under V{}; "
                                                      "publishing these as V{}", r.name, old->version, version));
        }
        result.manifest.hotres.push_back({r.name, version, digest});
        if (!old) result.added.push_back(r.name);
        else (old->version == version ? result.unchanged : result.changed).push_back(r.name);
    }
    for (const ManifestEntry& e : previous.hotres)
        if (!result.manifest.Find(e.name)) result.removed.push_back(e.name);

    // The same resources as the output's release: that release stands, untouched.
    result.manifest.hotProject = result.before.hotProject;
    if (hadRelease && SameManifest(result.manifest, result.before)) return result;
    result.manifest.hotProject = std::max(previous.hotProject, result.before.hotProject) + 1;

    std::vector<TreeFile> files;
    std::string text = WriteManifest(result.manifest);
    Bytes manifestBytes(text.begin(), text.end());
    files.push_back({"game.json", &manifestBytes});
    result.written.push_back("game.json");
    for (const BuiltResource& r : resources) {
        const std::string path = DownloadUrl(r.name, result.manifest.Find(r.name)->version);
        if (release.count(path)) continue;
        files.push_back({path, &r.bytes});
        result.written.push_back(path);
    }
    // Earlier releases' files stay, byte for byte: a player may be caching any of them right now.
    for (const auto& [path, bytes] : release)
        if (path != "game.json") files.push_back({path, &bytes});
    if (!options.dryRun) ReplaceTree(result.folder, files);
    return result;
}

std::string DescribePlan(const PublishResult& result) {
    if (result.upToDate()) return fmt::format("up to date: the output already holds this release (HotProject {})\n",
                                              result.manifest.hotProject);
    std::string out = DescribeDiff(DiffManifests(result.before, result.manifest));
    for (const std::string& path : result.written) out += fmt::format("write {}\n", path);
    return out;
}

} // namespace tw::content
