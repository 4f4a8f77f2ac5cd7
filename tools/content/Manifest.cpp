/*
 * Reads and writes game.json and holds the rules for the resource names in it. ReadManifest parses
 * the text, checks the fixed members, collects names and versions from "hotres", and then attaches
 * the optional digests to those entries. WriteManifest does the reverse with a fixed member order.
 * UnsafeNameReason is shared with the resource builders, so names are judged alike when content is
 * built and when a manifest is read.
 */
#include "content/Manifest.h"

#include "content/Files.h"
#include "content/Report.h"
#include "platform/io/Sha256.h"

#include <algorithm>
#include <limits>
#include <set>

namespace fs = std::filesystem;

namespace tw::content {

// Linear search. The pointer aims into `hotres`, so adding or removing entries may invalidate it;
// null means the name is not listed.
const ManifestEntry* Manifest::Find(std::string_view name) const {
    for (const ManifestEntry& e : hotres)
        if (e.name == name) return &e;
    return nullptr;
}

std::string WriteManifest(const Manifest& manifest) {
    nlohmann::ordered_json hotres = nlohmann::ordered_json::object();
    nlohmann::ordered_json digests = nlohmann::ordered_json::object();
    for (const ManifestEntry& e : manifest.hotres) {
        // Names act as keys: if two entries share one, the later version replaces the earlier at
        // its first position.
        hotres[e.name] = e.version;
        if (!e.sha256.empty()) digests[e.name] = e.sha256;
    }
    nlohmann::ordered_json doc;
    doc["state"] = "suc";
    doc["HotProject"] = manifest.hotProject;
    // The doubled braces matter: a list of one key-value pair becomes an object, {"hotres":
    // {...}}.
    doc["datas"] = {{"hotres", hotres}};
    if (!digests.empty()) doc["datas"]["hotsha256"] = digests;
    return doc.dump(2) + "\n";
}

std::string DigestOf(const std::vector<uint8_t>& bytes) { return tw::sha256::Hex(bytes); }

namespace {

bool IsLowerHexDigest(const nlohmann::ordered_json& v) {
    if (!v.is_string()) return false;
    const std::string& text = v.get_ref<const std::string&>();
    // The extra test refuses A to F, so a digest has one spelling and can be compared as plain
    // text with what DigestOf returns.
    return tw::sha256::IsHexDigest(text) &&
           std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'F'; });
}

bool IsInt32(const nlohmann::ordered_json& v) {
    if (!v.is_number_integer()) return false;
    // Read at 64 bits so that 2147483648, one above the limit, is seen as too large and not
    // narrowed first. A value such as 1.0 has already failed the integer test.
    auto n = v.get<int64_t>();
    return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
}

} // namespace

Manifest ReadManifest(std::string_view text, const fs::path& file) {
    nlohmann::ordered_json doc = ParseJsonSource(text, file);
    auto fail = [&](std::string_view key, const std::string& message) {
        throw ContentError(file, key.empty() ? 0 : LineOfMember(text, key), message);
    };
    if (!doc.is_object()) fail("", "game.json must be a JSON object");
    auto state = doc.find("state");
    if (state == doc.end() || !state->is_string() || *state != "suc") fail("state", "\"state\" must be \"suc\"");
    auto hot = doc.find("HotProject");
    if (hot == doc.end() || !IsInt32(*hot)) fail("HotProject", "\"HotProject\" must be a 32-bit integer");
    auto datas = doc.find("datas");
    if (datas == doc.end() || !datas->is_object()) fail("datas", "\"datas\" must be an object");
    auto hotres = datas->find("hotres");
    if (hotres == datas->end() || !hotres->is_object()) fail("hotres", "\"datas\" must hold a \"hotres\" object");

    Manifest manifest;
    manifest.hotProject = hot->get<int>();
    for (auto it = hotres->begin(); it != hotres->end(); ++it) {
        if (std::string why = UnsafeNameReason(it.key()); !why.empty())
            fail(it.key(), fmt::format("unsafe resource name \"{}\": {}", Printable(it.key()), why));
        if (!IsInt32(it.value()))
            fail(it.key(), fmt::format("the version of \"{}\" must be a 32-bit integer", Printable(it.key())));
        manifest.hotres.push_back({it.key(), it.value().get<int>(), {}});
    }
    // Digests come second because they are matched against the finished entry list. Without the
    // member the entries keep empty digests, which is valid.
    auto digests = datas->find("hotsha256");
    if (digests == datas->end()) return manifest;
    if (!digests->is_object()) fail("hotsha256", "\"hotsha256\" must be an object");
    for (auto it = digests->begin(); it != digests->end(); ++it) {
        auto entry = std::find_if(manifest.hotres.begin(), manifest.hotres.end(),
                                  [&](const ManifestEntry& e) { return e.name == it.key(); });
        // A digest for an unlisted name is an error and not skipped, so a misspelt name cannot
        // leave its resource without a digest unnoticed.
        if (entry == manifest.hotres.end())
            fail("hotsha256",
                 fmt::format("\"hotsha256\" names \"{}\", which \"hotres\" does not list", Printable(it.key())));
        if (!IsLowerHexDigest(it.value()))
            fail("hotsha256", fmt::format("the digest of \"{}\" must be 64 lowercase hex digits", Printable(it.key())));
        entry->sha256 = it.value().get<std::string>();
    }
    return manifest;
}

Manifest ReadManifestFile(const fs::path& file) { return ReadManifest(ReadFileText(file), file); }

std::string DownloadUrl(std::string_view name, int version) { return fmt::format("V{}/{}", version, name); }

// The empty test must stay first, since front() and back() below need at least one character.
// Tests run in order and the first hit gives the reason. The ".." test looks for the two
// characters anywhere, so "a..b" is refused as well as "../a". A leading dot alone is fine: ".cfg"
// passes, while "./a", "a/./b" and "a/." are refused.
std::string UnsafeNameReason(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.find('\0') != std::string_view::npos) return "it contains a NUL character";
    if (name.find('\\') != std::string_view::npos) return "it contains a backslash";
    // A colon in second place counts as a drive letter, so "c:a" is refused even without a slash.
    if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return "it is absolute";
    if (name.find("..") != std::string_view::npos) return "it contains \"..\"";
    if (name.back() == '/') return "it names a folder";
    if (name.find("//") != std::string_view::npos) return "it has an empty path segment";
    if (name == "." || name.substr(0, 2) == "./" || name.find("/./") != std::string_view::npos ||
        (name.size() >= 2 && name.substr(name.size() - 2) == "/."))
        return "it has a \".\" path segment";
    return "";
}

std::string ReleaseFolder(std::string_view product) { return fmt::format("game/{}/res/zh_window", product); }

fs::path FindManifestFolder(const fs::path& dir, std::string_view product) {
    std::error_code ec;
    // `dir` itself wins when both places hold a game.json. The error code keeps a missing or
    // unreadable path from throwing here, so the search goes on to the release folder.
    if (fs::is_regular_file(dir / "game.json", ec)) return dir;
    fs::path release = dir / ReleaseFolder(product);
    if (fs::is_regular_file(release / "game.json", ec)) return release;
    throw ContentError(
        dir, 0,
        fmt::format("no game.json here nor in {}: not a packaged folder or release root", ReleaseFolder(product)));
}

} // namespace tw::content
