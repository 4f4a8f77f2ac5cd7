// Cross-reference checks of a built content set: every sprite, font and sound clip that a template or scene
// names, and everything that the game's code asks for (code-references.txt), must be defined by what the build
// made; a missing one is an error at the line that uses it. What is defined is read back from the built
// resources the way the game finds it: atlases (by the name of their .atlas) and their sprites, fonts and clips
// by file name, and the numbers of every text table (a datafile with "check": "texts").
//
// Templates name sprites as "atlas/sprite" ("sprite"), fonts by file name without extension, in any case
// ("font"), and clips by name ("clip"). Templates are the .tpl assets of packages and the .tpl and .scene files
// that entries copy. Font family names, which the game also accepts, are not known here: name fonts by file.
#pragma once

#include "content/Build.h"
#include "content/Content.h"

namespace tw::content {

// Throws ContentError at the first missing reference; its message lists every further one on a line of its own.
void CheckReferences(const ContentSource& source, const ContentBuild& build);

} // namespace tw::content
