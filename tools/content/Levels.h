// The "levels" kind: a folder of level sources (NN.txt, ids 1, 2, ... without gaps) becomes one maze model package
// per level and the level table that lists them:
//   { "kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn", "models": "reboot/levels/maze_{id}.maze" }
// "{id}" stands for the id in two digits (01). Each package holds one asset, "maze_<id>.glb".
#pragma once

#include "content/Content.h"
#include "content/Kinds.h"
#include "content/LevelSource.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tw::content {

// The level table's JSON: [{"id", "model", "origin", "destination", "stars"}] in the order given, positions in
// maze coordinates (origin and destination on the floor top, stars at their floating height).
nlohmann::ordered_json LevelTable(const std::vector<LevelSource>& levels, const std::vector<std::string>& models);

void BuildLevels(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out);

} // namespace tw::content
