/*
 * Fills the level table from JSON: everything is parsed before XMLS is emptied, and LISTS is
 * replaced only after the last record has gone in.
 */
#include "gameplay/LevelCFG.h"

#include "platform/log/Log.h"

#include <stdexcept>

bool LevelCFG::InitCFG(const std::string& data) {
    auto records = tw::ReadJson<std::vector<LevelXML>>(tw::ParseJson(data));
    XMLS = {};
    std::vector<int> order;
    for (auto& record : records) {
        if (record.stars.size() > maxStars) {
            tw::Log::Warning("level " + std::to_string(record.id) + " has " + std::to_string(record.stars.size()) +
                             " stars; only the first " + std::to_string(maxStars) + " are used");
            record.stars.resize(maxStars);
        }
        // Copied first, because the record is moved into the map while the message, the order list
        // and MaxId still need its id.
        const int id = record.id;
        if (!XMLS.emplace(id, std::move(record)).second)
            throw std::runtime_error("level table: the id " + std::to_string(id) + " is there twice");
        order.push_back(id);
        if (id > MaxId) MaxId = id;
    }
    LISTS = std::move(order);
    return true;
}
