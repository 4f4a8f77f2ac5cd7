/*
 * Publishes built resources as a new release in an output folder, next to the files of earlier
 * releases. Publish loads the previous manifest and the output's whole release into memory, builds
 * the content, gives each resource a version and compares the outcome with both releases before it
 * writes. The central rule is that a path "V<version>/<name>" keeps its bytes: changed content
 * gets a number not yet used for that name. Manifests kept under history/ remember versions whose
 * files have been dropped. DescribePlan turns the result into text, also for a dry run.
 */
#include "content/Publish.h"

#include "content/Build.h"
#include "content/Files.h"
#include "content/Inspect.h"
#include "content/Report.h"

#include <map>
#include <set>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

// Every file below the output's release folder, by relative path: the bytes that must never change.
std::map<std::string, Bytes> ReadRelease(const fs::path& folder) {
    std::map<std::string, Bytes> out;
    std::error_code ec;
    // An output that doesn't exist yet is an empty release, not an error.
    if (!fs::is_directory(folder, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->is_regular_file()) out[fs::relative(it->path(), folder).generic_string()] = ReadFileBytes(it->path());
    return out;
}

// Starts with a lower-case letter, so the scans for paths beginning with 'V' pass over it and
// retention leaves the manifests in place.
constexpr std::string_view kHistory = "history/";

std::string HistoryPath(int hotProject) { return fmt::format("{}game.{}.json", kHistory, hotProject); }

// The game.json of every release the output has published, by HotProject (the current one included).
std::map<int, Manifest> ReadHistory(const std::map<std::string, Bytes>& release, const fs::path& folder) {
    std::map<int, Manifest> out;
    for (const auto& [path, bytes] : release) {
        if (path.compare(0, kHistory.size(), kHistory) != 0) continue;
        Manifest m = ReadManifest(std::string(bytes.begin(), bytes.end()), folder / path);
        // The key is the number inside the manifest, not the one in the file name.
        out[m.hotProject] = std::move(m);
    }
    return out;
}

// The highest version under which the output holds, or ever listed, `name`; 0 when none.
int HighestPublished(const std::map<std::string, Bytes>& release, const std::map<int, Manifest>& history,
                     const std::string& name) {
    int highest = 0;
    for (const auto& [path, bytes] : release) {
        // The first slash splits version from name, and the name may hold slashes itself:
        // "V12/ui/main.sa" is version 12 of "ui/main.sa".
        size_t slash = path.find('/');
        if (slash == std::string::npos || path[0] != 'V' || path.compare(slash + 1, std::string::npos, name) != 0)
            continue;
        // A folder such as "Vault" has no number after the V; std::stoi throws and the path is
        // ignored.
        try {
            highest = std::max(highest, std::stoi(path.substr(1, slash - 1)));
        } catch (const std::exception&) {}
    }
    // Files alone are not enough: retention may have dropped V7 of a name, yet a manifest that
    // lists it still keeps 7 from being given out again.
    for (const auto& [hot, manifest] : history)
        if (const ManifestEntry* e = manifest.Find(name)) highest = std::max(highest, e->version);
    return highest;
}

// An output that is not the place for this release: a packaged folder, a root of another product's release, or
// a release that holds other bytes under a path --previous lists (another lineage: versions mean other files).
void CheckOutput(const PublishOptions& options, const Manifest& previous, const fs::path& previousFolder,
                 const fs::path& folder, const std::map<std::string, Bytes>& release) {
    std::error_code ec;
    const std::string force = "; add --force to publish there all the same";
    if (fs::is_regular_file(options.out / "game.json", ec))
        throw ContentError(options.out, 0,
                           "this is a packaged data folder (game.json at its root), not a release "
                           "root" +
                               force);
    // Without a game.json for this product there is no lineage to compare. The only question left
    // is whether the root already serves another product.
    if (!fs::is_regular_file(folder / "game.json", ec)) {
        for (auto it = fs::directory_iterator(options.out / "game", ec); !ec && it != fs::end(it); it.increment(ec))
            if (fs::is_regular_file(it->path() / "res/zh_window/game.json"))
                throw ContentError(options.out, 0,
                                   fmt::format("holds the release of product \"{}\", not of \"{}\" "
                                               "(--product)",
                                               it->path().filename().string(), options.product) +
                                       force);
        return;
    }
    for (const ManifestEntry& e : previous.hotres) {
        const std::string path = DownloadUrl(e.name, e.version);
        auto held = release.find(path);
        // Only paths that both sides have can conflict; a version the output never received is no
        // sign of another lineage.
        if (held == release.end()) continue;
        std::string expected = e.sha256;
        // A manifest entry may lack a digest. It is then computed from the previous release's
        // file, and if that is absent too, the entry is skipped.
        if (expected.empty() && fs::is_regular_file(previousFolder / path, ec))
            expected = DigestOf(ReadFileBytes(previousFolder / path));
        if (!expected.empty() && DigestOf(held->second) != expected)
            throw ContentError(folder / path, 0,
                               fmt::format("the output's release holds other bytes here than the "
                                           "previous release ({}) lists: it is of another lineage",
                                           previousFolder.string()) +
                                   force);
    }
}

// The files a retention of `keep` earlier releases lets go: "V<ver>/<name>" paths no kept release lists.
std::vector<std::string> Unretained(const std::map<std::string, Bytes>& release, const std::map<int, Manifest>& history,
                                    const Manifest& next, int keep) {
    // Paths that must stay: those of the new release and of the newest `keep` other releases.
    std::set<std::string> listed;
    auto list = [&](const Manifest& m) {
        for (const ManifestEntry& e : m.hotres) listed.insert(DownloadUrl(e.name, e.version));
    };
    list(next);
    int kept = 0;
    // The map is sorted by HotProject, so walking backwards meets the newest first. With history
    // 3, 4, 5, a new release 6 and `keep` 2, releases 5 and 4 are kept, and files listed only by 3
    // go. The new release's own number is skipped so that it doesn't use up a place.
    for (auto it = history.rbegin(); it != history.rend() && kept < keep; ++it)
        if (it->first != next.hotProject) {
            list(it->second);
            ++kept;
        }
    std::vector<std::string> out;
    for (const auto& [path, bytes] : release)
        if (path[0] == 'V' && path.find('/') != std::string::npos && !listed.count(path)) out.push_back(path);
    return out;
}

bool SameManifest(const Manifest& a, const Manifest& b) { return WriteManifest(a) == WriteManifest(b); }

} // namespace

PublishResult Publish(const PublishOptions& options, Progress* progress) {
    // The product becomes a single folder in the output path, so a slash is refused in addition to
    // whatever UnsafeNameReason reports.
    if (!UnsafeNameReason(options.product).empty() || options.product.find('/') != std::string::npos)
        throw ContentError(fmt::format("product \"{}\" must be a plain folder name", options.product));
    fs::path previousFolder = FindManifestFolder(options.previous, options.product);
    Manifest previous = ReadManifestFile(previousFolder / "game.json");
    PublishResult result;
    result.folder = options.out / ReleaseFolder(options.product);
    // These bytes serve three purposes: comparing versions, checking the lineage and being written
    // again at the end. The map must therefore stay unchanged until ReplaceTree has run.
    std::map<std::string, Bytes> release = ReadRelease(result.folder);
    std::error_code ec;
    const bool hadRelease = fs::is_regular_file(result.folder / "game.json", ec);
    // With no release in the output, 0 lets the later maximum fall back to the previous release's
    // number.
    result.before.hotProject = 0;
    if (hadRelease) result.before = ReadManifestFile(result.folder / "game.json");
    // Runs before the build, so a wrong output folder is reported without waiting for it.
    if (!options.force) CheckOutput(options, previous, previousFolder, result.folder, release);
    std::map<int, Manifest> history = ReadHistory(release, result.folder);
    // Covers an output whose current manifest is not in its history. emplace leaves an existing
    // entry with that number alone.
    if (hadRelease) history.emplace(result.before.hotProject, result.before);
    // Everything is read and built before anything is written, so --out may even be the previous release.
    ContentBuild build = BuildContent(options.content, progress);
    result.warnings = std::move(build.warnings);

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
        // True only when the path exists with different bytes. A free path is neither held nor
        // taken, so its version may still be used.
        auto takenBy = [&](int version) { return release.count(DownloadUrl(r.name, version)) > 0 && !heldAs(version); };
        const ManifestEntry* current = result.before.Find(r.name);
        int version = 0;
        bool same = false;
        if (old) {
            fs::path oldFile = previousFolder / DownloadUrl(r.name, old->version);
            if (fs::is_regular_file(oldFile, ec)) {
                Bytes oldBytes = ReadFileBytes(oldFile);
                // Compares the bytes themselves; the manifest's digest serves only to detect that
                // the previous file has been altered since it was listed.
                same = oldBytes == r.bytes;
                // Players may hold the damaged bytes under the old version: a new version replaces them.
                if (same && !old->sha256.empty() && DigestOf(oldBytes) != old->sha256) {
                    result.warnings.push_back(fmt::format("{}: does not match its SHA-256 in the previous release; "
                                                          "publishing it as changed",
                                                          oldFile.string()));
                    same = false;
                }
            } else {
                result.warnings.push_back(
                    fmt::format("{}: missing from the previous release; publishing it as changed", oldFile.string()));
            }
        }
        // The order of the cases matters. First the output's current version, if its bytes match;
        // then the previous release's version for unchanged bytes; then the build's own version
        // for a name the previous release lacks. The last two apply only if the path isn't taken
        // by other bytes. `same` implies that `old` is set. In the last case, old 3, current 4,
        // highest published 6 and build version 2 give max(3, 4, 6, 1) + 1 = 7. The `r.version -
        // 1` makes the build's version a lower bound: old 1 and build version 5 give 5.
        if (current && heldAs(current->version))
            version = current->version;
        else if (same && !takenBy(old->version))
            version = old->version;
        else if (!old && !takenBy(r.version))
            version = r.version;
        else {
            // A version no earlier release of the output (nor --previous) has used for this name.
            version = std::max({old ? old->version : 0, current ? current->version : 0,
                                HighestPublished(release, history, r.name), r.version - 1}) +
                      1;
            if (same && takenBy(old->version))
                result.warnings.push_back(fmt::format("{}: the output already publishes other bytes under V{}; "
                                                      "publishing these as V{}",
                                                      r.name, old->version, version));
        }
        result.manifest.hotres.push_back({r.name, version, digest});
        // These lists are relative to --previous, not to the output's own release, and "unchanged"
        // means that the version number stayed the same.
        if (!old)
            result.added.push_back(r.name);
        else
            (old->version == version ? result.unchanged : result.changed).push_back(r.name);
    }
    for (const ManifestEntry& e : previous.hotres)
        if (!result.manifest.Find(e.name)) result.removed.push_back(e.name);

    // The same resources as the output's release: that release stands, untouched.
    result.manifest.hotProject = result.before.hotProject;
    if (hadRelease && SameManifest(result.manifest, result.before)) return result;
    // Nothing differs from --previous: an empty output gets that very release, and no player sees an update.
    result.sameAsPrevious = !hadRelease && result.added.empty() && result.changed.empty() && result.removed.empty();
    // The number rises above both releases: previous 12 and output 15 give 16, while previous 12
    // and an empty output give 13, or 12 again when nothing differs.
    result.manifest.hotProject =
        result.sameAsPrevious ? previous.hotProject : std::max(previous.hotProject, result.before.hotProject) + 1;
    // A negative value keeps everything. The HotProject must be final by now, because Unretained
    // uses it to recognise the new release in the history.
    if (options.keepReleases >= 0) result.dropped = Unretained(release, history, result.manifest, options.keepReleases);

    // The entries hold pointers, not copies: `manifestBytes`, `resources` and `release` have to
    // stay alive and unmoved until the tree is written.
    std::vector<TreeFile> files;
    std::string text = WriteManifest(result.manifest);
    Bytes manifestBytes(text.begin(), text.end());
    files.push_back({"game.json", &manifestBytes});
    result.written.push_back("game.json");
    for (const BuiltResource& r : resources) {
        const std::string path = DownloadUrl(r.name, result.manifest.Find(r.name)->version);
        // A held path has the very bytes just built, as the version choice guarantees. The loop
        // over `release` below adds it, and since the new manifest lists it, it can't be among the
        // dropped ones.
        if (release.count(path)) continue;
        files.push_back({path, &r.bytes});
        result.written.push_back(path);
    }
    // Saves the outgoing game.json under its own number before the new one takes its place, using
    // the bytes as they were read rather than writing the manifest anew.
    if (hadRelease && !release.count(HistoryPath(result.before.hotProject))) {
        const Bytes& before = release.at("game.json");
        files.push_back({HistoryPath(result.before.hotProject), &before});
        result.written.push_back(HistoryPath(result.before.hotProject));
    }
    // The new manifest is filed at once as well, so the next run finds its versions through
    // ReadHistory.
    if (!release.count(HistoryPath(result.manifest.hotProject))) {
        files.push_back({HistoryPath(result.manifest.hotProject), &manifestBytes});
        result.written.push_back(HistoryPath(result.manifest.hotProject));
    }
    // Earlier releases' files stay, byte for byte: a player may be caching any of them right now.
    const std::set<std::string> dropped(result.dropped.begin(), result.dropped.end());
    // The old game.json is left out because the new one is already in the list; two entries for
    // one path would clash.
    for (const auto& [path, bytes] : release)
        if (path != "game.json" && !dropped.count(path)) files.push_back({path, &bytes});
    // A dry run differs only here, so its result describes the same plan as a real one.
    if (!options.dryRun) ReplaceTree(result.folder, files);
    // Moving the bytes out must come after the write, since `files` points at them.
    for (BuiltResource& r : resources) result.planned[r.name] = std::move(r.bytes);
    return result;
}

std::string DescribePlan(const PublishResult& result) {
    if (result.upToDate())
        return fmt::format("up to date: the output already holds this release (HotProject {})\n",
                           result.manifest.hotProject);
    const std::map<std::string, Bytes>& planned = result.planned;
    // The version argument is ignored because the plan holds a single build of each name.
    ResourceReader after = [&planned](const std::string& name, int) -> std::optional<Bytes> {
        auto it = planned.find(name);
        return it == planned.end() ? std::nullopt : std::optional<Bytes>(it->second);
    };
    std::error_code ec;
    ResourceReader before;
    // With no release in the output, `before` stays an empty function and the diff gets no reader
    // for the old side.
    if (fs::is_regular_file(result.folder / "game.json", ec)) before = FolderReader(result.folder / "game.json");
    std::string out = DescribeDiff(DiffManifests(result.before, result.manifest), before, after);
    for (const std::string& path : result.written) out += fmt::format("write {}\n", path);
    for (const std::string& path : result.dropped) out += fmt::format("drop {}\n", path);
    return out;
}

} // namespace tw::content
