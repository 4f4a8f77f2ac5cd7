// The level table (the decoded text of level.jsn): read, then looked up as the level controller and the map
// screen do.
#include "FuzzSupport.h"

#include "gameplay/LevelCFG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    try {
        LevelCFG::InitCFG(std::string(tw::fuzz::Text(data, size)));
        size_t seen = 0;
        for (int id : LevelCFG::LISTS) {
            // The level controller falls back to the last level for an id the table does not have.
            int lv = LevelCFG::XMLS.count(id) ? id : LevelCFG::MaxId;
            auto it = LevelCFG::XMLS.find(lv);
            if (it == LevelCFG::XMLS.end()) continue;
            const LevelXML& level = it->second;
            seen += level.model.size() + level.stars.size();
            for (const glm::vec3& star : level.stars) seen += star.x == level.origin.x ? 1 : 0;
        }
        (void)seen;
    } catch (const std::exception&) {}
    LevelCFG::XMLS.clear();
    LevelCFG::LISTS.clear();
    LevelCFG::MaxId = 0;
    return 0;
}
