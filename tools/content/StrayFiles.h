// Files in a content folder that no build rule takes: an author who drops a PNG among the SVG sprites, or a level
// named level21.txt, learns that the build left it out. Documentation is not stray: *.md files and the files
// they link to (screenshots), CMakeLists.txt, and hidden files and folders (".git", ".DS_Store").
#pragma once

#include "content/Content.h"

#include <string>
#include <vector>

namespace tw::content {

// One warning per stray file, "path: no build rule takes this file (...)", in path order. Call it after the
// build, when every rule has taken its files.
std::vector<std::string> StrayFileWarnings(const ContentSource& source);

} // namespace tw::content
