// A hot-update release: the new content compared byte for byte with the last release. Changed resources get the
// next version, new ones their declared version, unchanged ones keep theirs; "HotProject" goes up by one.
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
};

struct PublishResult {
    Manifest manifest;
    std::filesystem::path folder; // where game.json was written
    std::vector<std::string> added, changed, unchanged, removed;
    std::vector<std::string> warnings;
};

// Writes <out>/game/<product>/res/zh_window/game.json and V<version>/<name> of every resource (unchanged ones
// too, so the folder stands alone). Throws ContentError on bad content or a bad previous release.
PublishResult Publish(const PublishOptions& options, Progress* progress);

} // namespace tw::content
