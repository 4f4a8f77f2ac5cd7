// The level table: every level by id, the ids in file order and the largest id.
#pragma once

#include "gameplay/LevelXML.h"

#include <map>
#include <string>
#include <vector>

class LevelCFG {
public:
    // The in-game display has this many star slots.
    static constexpr size_t maxStars = 3;

    static inline std::map<int, LevelXML> XMLS;
    static inline std::vector<int> LISTS;
    static inline int MaxId = 0;

    // Reads the decoded level table (a JSON array of levels) and returns true. A parse error leaves the
    // table as it was; a duplicate id stops at that record with the records before it in XMLS and LISTS
    // unchanged. Both are raised to the caller. Stars beyond the display's three are dropped with a warning.
    static bool InitCFG(const std::string& data);
};
