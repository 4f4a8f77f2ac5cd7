// A hot-update release: the new content compared byte for byte with the last release. Changed resources get a
// new version, new ones their declared version, unchanged ones keep theirs; "HotProject" goes up by one.
//
// A release is immutable: a path once published in the output keeps its bytes for ever, since players cache
// files by path. New bytes always get a version the output has never used (whatever --previous says), files of
// earlier releases stay beside the new ones, and publishing what the output already holds changes nothing.
#pragma once

#include "content/Manifest.h"

#include <filesystem>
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
    bool upToDate() const { return written.empty(); }
};

// Writes <out>/game/<product>/res/zh_window/game.json and V<version>/<name> of every resource (unchanged ones
// too, so the folder stands alone), keeping every file the output already holds. With dryRun it only plans.
// Throws ContentError on bad content or a bad previous release.
PublishResult Publish(const PublishOptions& options, Progress* progress);

// What a publish would do, as lines: the planned manifest against the output's release, and the paths added.
std::string DescribePlan(const PublishResult& result);

} // namespace tw::content
