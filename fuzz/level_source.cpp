// A level's text as the maze editor loads a saved map and the content tool reads content/levels: parsed, checked
// for playability, and written back, which must read back as the same grid and theme.
#include "FuzzSupport.h"

#include "gameplay/MapData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    std::string error;
    std::optional<MapData> map = MapData::FromText(std::string(tw::fuzz::Text(data, size)), &error);
    if (!map) return 0;
    (void)map->Problem();
    std::optional<MapData> again = MapData::FromText(map->ToText(), &error);
    if (!again || again->rows != map->rows || again->theme != map->theme) std::abort();
    return 0;
}
