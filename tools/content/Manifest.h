// The boot configuration document game.json and the resource names it lists: reading it strictly, writing it
// deterministically, and the folder layouts that hold it (packaged folder, release root).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw::content {

struct ManifestEntry {
    std::string name;
    int version = 1;
    // SHA-256 of the exact bytes of this version, lowercase hex; empty when the manifest gives none.
    std::string sha256;
};

struct Manifest {
    int hotProject = 1;
    std::vector<ManifestEntry> hotres; // in file order

    const ManifestEntry* Find(std::string_view name) const;
};

// {"state":"suc","HotProject":N,"datas":{"hotres":{name: version, ...},"hotsha256":{name: digest, ...}}}, members in
// that order; "hotsha256" only when some entry has a digest.
std::string WriteManifest(const Manifest& manifest);

// The lowercase hex SHA-256 of a resource's bytes, as "hotsha256" lists it.
std::string DigestOf(const std::vector<uint8_t>& bytes);

// Throws ContentError (naming `file`) unless the text is a valid game.json with safe resource names, and its
// optional "hotsha256" gives 64 lowercase hex digits for resources that "hotres" lists.
Manifest ReadManifest(std::string_view text, const std::filesystem::path& file);
Manifest ReadManifestFile(const std::filesystem::path& file);

// "V" + version + "/" + name: the resource's path below any root.
std::string DownloadUrl(std::string_view name, int version);

// Empty when the name is a safe relative path; otherwise why it is not.
std::string UnsafeNameReason(std::string_view name);

// "game/<product>/res/zh_window": where a release root keeps its game.json.
std::string ReleaseFolder(std::string_view product);

// The folder that holds game.json: `dir` itself (a packaged folder) or its release folder (a release root).
// Throws ContentError when neither has one.
std::filesystem::path FindManifestFolder(const std::filesystem::path& dir, std::string_view product);

} // namespace tw::content
