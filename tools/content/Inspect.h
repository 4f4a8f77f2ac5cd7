// Looking into built content: a data file's JSON, a package's asset list, a manifest's resources, and the
// differences between two manifests.
#pragma once

#include "content/Manifest.h"

#include "content/Files.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tw::content {

// A readable description of a data file, a package or a game.json (a folder means its game.json).
// Throws ContentError when the file is none of those.
std::string Inspect(const std::filesystem::path& path, const std::string& product = "tiltwise");

// A manifest's resources, one V<version>/<name> line each.
std::string DescribeManifest(const Manifest& manifest);

// A game.json file, or the one of a packaged folder or release root.
Manifest LoadManifest(const std::filesystem::path& path, const std::string& product = "tiltwise");

struct ManifestDiff {
    int hotProjectBefore = 0;
    int hotProjectAfter = 0;
    std::vector<ManifestEntry> added;
    std::vector<ManifestEntry> removed;
    std::vector<std::pair<ManifestEntry, int>> changed; // entry as in A, version in B
    // Same version in both, but both give a digest and the digests differ: the bytes of a version changed.
    std::vector<std::pair<ManifestEntry, std::string>> redigested; // entry as in A, digest in B
    bool empty() const {
        return hotProjectBefore == hotProjectAfter && added.empty() && removed.empty() && changed.empty() &&
               redigested.empty();
    }
};

ManifestDiff DiffManifests(const Manifest& a, const Manifest& b);

// The bytes of a resource at a version on one side of a diff; nothing when that side does not hold them.
using ResourceReader = std::function<std::optional<Bytes>(const std::string& name, int version)>;
// With both readers, every changed resource is followed by what changed inside it.
std::string DescribeDiff(const ManifestDiff& diff, const ResourceReader& before = {}, const ResourceReader& after = {});
// Reads V<version>/<name> beside a manifest: a game.json, or the one of a packaged folder or release root.
ResourceReader FolderReader(const std::filesystem::path& path, const std::string& product = "tiltwise");

} // namespace tw::content
