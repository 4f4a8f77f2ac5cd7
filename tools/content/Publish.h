// A hot-update release: the new content compared byte for byte with the last release. Changed resources get a
// new version, new ones their declared version, unchanged ones keep theirs; "HotProject" goes up by one.
//
// A release is immutable: a path once published in the output keeps its bytes for ever, since players cache
// files by path. New bytes always get a version the output has never used (whatever --previous says), files of
// earlier releases stay beside the new ones (all of them, or those of the last releases the author keeps), and
// publishing what the output already holds changes nothing. Every release's game.json is kept in "history/", so
// a version is never used twice even after its files were let go. An output that holds a release of another
// product or of another lineage (other bytes under a path that --previous lists) is refused unless forced.
#pragma once

#include "content/Files.h"
#include "content/Manifest.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tw::content {

class Progress;

struct PublishOptions {
    std::filesystem::path previous; // a packaged folder or a release root
    std::filesystem::path content;  // the content source folder
    std::filesystem::path out;      // the new release root
    std::string product = "tiltwise";
    bool dryRun = false; // plan only: nothing is written
    // Earlier releases whose files stay beside the new one's; -1 keeps every one.
    int keepReleases = -1;
    // Publish into an output that holds a packaged folder, another product's release or another lineage's.
    bool force = false;
};

struct PublishResult {
    Manifest manifest;
    std::filesystem::path folder; // where game.json was written
    std::vector<std::string> added, changed, unchanged, removed;
    std::vector<std::string> warnings;
    // The output's release before this publish (its HotProject 0 and no resources when there was none).
    Manifest before;
    // Paths below the release folder that this publish adds; empty when it changes nothing.
    std::vector<std::string> written;
    // The bytes of every resource of the new release, by name.
    std::map<std::string, Bytes> planned;
    // Files of earlier releases that the retention lets go.
    std::vector<std::string> dropped;
    // No resource differs from --previous: the output gets --previous's release, HotProject and all.
    bool sameAsPrevious = false;
    bool upToDate() const { return written.empty() && dropped.empty(); }
};

// Writes <out>/game/<product>/res/zh_window/game.json and V<version>/<name> of every resource (unchanged ones
// too, so the folder stands alone), keeping every file the output already holds. With dryRun it only plans.
// Throws ContentError on bad content or a bad previous release.
PublishResult Publish(const PublishOptions& options, Progress* progress);

// What a publish would do, as lines: the planned manifest against the output's release, and the paths added.
std::string DescribePlan(const PublishResult& result);

} // namespace tw::content
