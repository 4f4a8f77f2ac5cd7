// One level of the level table: its maze model and, in the maze's local coordinates, the start point,
// the destination and the stars.
#pragma once

#include "platform/json/Json.h"

#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

struct LevelXML {
    int32_t id = 0;
    // Name of the maze model in the resource manifest.
    std::string model;
    glm::vec3 origin{0.f};
    glm::vec3 destination{0.f};
    // Star objects are named by their place in this list.
    std::vector<glm::vec3> stars;
};

template <> struct tw::JsonRecord<LevelXML> {
    static constexpr auto fields =
        std::make_tuple(tw::JsonField("id", &LevelXML::id), tw::JsonField("model", &LevelXML::model),
                        tw::JsonField("origin", &LevelXML::origin),
                        tw::JsonField("destination", &LevelXML::destination), tw::JsonField("stars", &LevelXML::stars));
};
