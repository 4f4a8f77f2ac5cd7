#include "content/Publish.h"

#include "content/Build.h"
#include "content/Files.h"
#include "content/Report.h"

namespace fs = std::filesystem;

namespace tw::content {

PublishResult Publish(const PublishOptions& options, Progress* progress) {
    if (!UnsafeNameReason(options.product).empty() || options.product.find('/') != std::string::npos)
        throw ContentError(fmt::format("product \"{}\" must be a plain folder name", options.product));
    fs::path previousFolder = FindManifestFolder(options.previous, options.product);
    Manifest previous = ReadManifestFile(previousFolder / "game.json");
    // Everything is read and built before anything is written, so --out may even be the previous release.
    ContentBuild build = BuildContent(options.content, progress);

    PublishResult result;
    result.warnings = std::move(build.warnings);
    result.manifest.hotProject = previous.hotProject + 1;
    // Plain files ship inside the app only; a release carries resources.
    std::vector<BuiltResource> resources;
    for (BuiltResource& r : build.resources)
        if (!r.plain) resources.push_back(std::move(r));
    for (const BuiltResource& r : resources) {
        const ManifestEntry* old = previous.Find(r.name);
        const std::string digest = DigestOf(r.bytes);
        if (!old) {
            result.manifest.hotres.push_back({r.name, r.version, digest});
            result.added.push_back(r.name);
            continue;
        }
        fs::path oldFile = previousFolder / DownloadUrl(r.name, old->version);
        std::error_code ec;
        bool same = false;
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
        result.manifest.hotres.push_back({r.name, same ? old->version : old->version + 1, digest});
        (same ? result.unchanged : result.changed).push_back(r.name);
    }
    for (const ManifestEntry& e : previous.hotres)
        if (!result.manifest.Find(e.name)) result.removed.push_back(e.name);

    result.folder = options.out / ReleaseFolder(options.product);
    WriteResourceFolder(result.folder, result.manifest, resources);
    return result;
}

} // namespace tw::content
