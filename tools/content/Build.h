// Building a content folder into resources, and writing them out as a packaged data folder:
// game.json at the root and every resource at V<version>/<name>.
#pragma once

#include "content/Kinds.h"
#include "content/Manifest.h"

#include <filesystem>
#include <vector>

namespace tw::content {

class Progress;

struct ContentBuild {
    int hotProject = 1;
    std::vector<BuiltResource> resources; // in content.json order
};

// Runs every entry's kind builder; throws ContentError at the first problem. `progress` may be null.
ContentBuild BuildContent(const std::filesystem::path& sourceDir, Progress* progress);

Manifest ManifestOf(const ContentBuild& build);

// Replaces `dir` with game.json plus V<version>/<name> of every resource.
void WriteResourceFolder(const std::filesystem::path& dir, const Manifest& manifest,
                         const std::vector<BuiltResource>& resources);

} // namespace tw::content
