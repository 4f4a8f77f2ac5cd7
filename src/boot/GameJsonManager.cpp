#include "boot/GameJsonManager.h"

namespace manifest {

std::map<std::string, int32_t> ReadHotres(const tw::Json& manifest) {
    if (!manifest.is_object()) throw tw::JsonError("manifest is not an object but " + std::string(manifest.type_name()));
    auto hotres = manifest.find("hotres");
    if (hotres == manifest.end()) throw tw::JsonError("manifest has no \"hotres\"");
    if (!hotres->is_object()) throw tw::JsonError("\"hotres\" is not an object but " + std::string(hotres->type_name()));
    std::map<std::string, int32_t> out;
    for (auto it = hotres->begin(); it != hotres->end(); ++it) {
        try {
            out[it.key()] = tw::ReadJson<int32_t>(it.value());
        } catch (const tw::JsonError& e) {
            throw tw::JsonError("\"hotres\" entry \"" + it.key() + "\": " + e.what());
        }
    }
    return out;
}

void Merge(std::map<std::string, StreamAssetVer>& dict, const std::map<std::string, int32_t>& build,
           const std::map<std::string, int32_t>* update) {
    for (const auto& [name, ver] : build) dict[name] = StreamAssetVer{true, name, ver};
    if (!update) return;
    for (const auto& [name, ver] : *update) {
        auto it = dict.find(name);
        if (it == dict.end()) {
            dict[name] = StreamAssetVer{false, name, ver};
            continue;
        }
        auto packaged = build.find(name);
        if (packaged != build.end() && packaged->second < ver) {
            it->second.bStream = false;
            it->second.ver = ver;
        }
    }
}

} // namespace manifest
