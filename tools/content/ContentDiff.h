// What a resource holds and what changed inside it, in words an author reads: a level model's title, theme and
// grid, the ids and strings of a text table, the records of a level table, an atlas's sprites and sizes, a
// package's assets. Anything else is compared by size.
#pragma once

#include "content/Files.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::content {

// A level model as the content build writes it: its level's title, theme and grid rows.
struct LevelModelInfo {
    std::string model; // the .glb entry
    std::string title;
    std::string theme;
    std::vector<std::string> rows;
};

// The level a maze package was built from; nothing when the bytes are no such package.
std::optional<LevelModelInfo> ReadLevelModel(const Bytes& package);
std::string DescribeLevelModel(const LevelModelInfo& level);

// Indented lines saying what changed from `before` to `after` in the resource `name`; "" when nothing readable.
std::string DescribeContentChange(const std::string& name, const Bytes& before, const Bytes& after);

} // namespace tw::content
