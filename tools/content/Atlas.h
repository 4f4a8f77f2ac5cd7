// The "atlas" kind: a folder of SVG sources becomes one sprite atlas, every *.svg one sprite named after its file.
//   { "name": "reboot/ui/atlas_main_compress.sa", "kind": "atlas", "sprites": "art/compress",
//     "page": 2048, "scale": 1.0, "include": ["art/hq/logo.svg"] }
// gives a package of "atlas_main_compress.atlas" (first, as the game expects) and its page
// "atlas_main_compress.png". With "out": "splash" instead of a name, the same two files are written as plain
// files at splash/<atlas>.atlas and splash/<atlas>.png of the packaged folder, outside game.json, for the first
// scene to read before any resource is loaded; "atlas" names them (default: the sprites folder's name).
//
// "page" is the largest page side (a power of two, default 2048); "scale" multiplies every sprite's pixel size
// (default 1). A sprite's size is its SVG's width and height in px. The optional sidecar sprites.json in the
// folder sets per sprite (included ones too):
//   { "panel": { "border": [64, 64, 64, 64], "pivot": [0.5, 0.5], "size": [256, 256] } }
// border = nine-slice left, bottom, right, top and size in the SVG's pixels (scaled with "scale").
#pragma once

#include "content/Content.h"
#include "content/Kinds.h"

#include <vector>

namespace tw::content {

void BuildAtlas(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out);

// The name a package gives its atlas: after the last "/" and before the last ".".
std::string AtlasNameOf(std::string_view resourceName);

} // namespace tw::content
