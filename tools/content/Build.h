// Building a content folder into resources, and writing them out as a packaged data folder:
// game.json at the root and every resource at V<version>/<name>.
#pragma once

#include "content/Kinds.h"
#include "content/Manifest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tw::content {

class Progress;

struct ContentBuild {
    int hotProject = 1;
    std::vector<BuiltResource> resources; // in content.json order
    std::vector<std::string> warnings;    // "file: what", for the user; none changes the output
};

// Runs every entry's kind builder, then checks the references between what it built, the templates and the
// game's code (CrossReferences.h); throws ContentError at the first problem. Files of the folder that no rule
// took become warnings. `progress` may be null.
ContentBuild BuildContent(const std::filesystem::path& sourceDir, Progress* progress);

Manifest ManifestOf(const ContentBuild& build);

// Replaces `dir` with game.json plus V<version>/<name> of every resource.
void WriteResourceFolder(const std::filesystem::path& dir, const Manifest& manifest,
                         const std::vector<BuiltResource>& resources);

} // namespace tw::content
