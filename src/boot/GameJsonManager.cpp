/*
 * Turns manifest texts into one table that says, per resource name, which version to load, from
 * which side and with which digest. The path is ReadHotres, ReadHotsha256, Merge, then
 * ApplyDigests, which has to come last because it picks a digest by the side that Merge chose.
 * Versions are read strictly and throw, while digest flaws only cost a warning in ReadHotsha256.
 * Validate is the strict counterpart that turns the same digest flaws into errors.
 */
#include "boot/GameJsonManager.h"

#include "platform/io/Sha256.h"

#include <cctype>

namespace manifest {

std::map<std::string, int32_t> ReadHotres(const tw::Json& manifest) {
    if (!manifest.is_object())
        throw tw::JsonError("manifest is not an object but " + std::string(manifest.type_name()));
    auto hotres = manifest.find("hotres");
    if (hotres == manifest.end()) throw tw::JsonError("manifest has no \"hotres\"");
    if (!hotres->is_object())
        throw tw::JsonError("\"hotres\" is not an object but " + std::string(hotres->type_name()));
    std::map<std::string, int32_t> out;
    for (auto it = hotres->begin(); it != hotres->end(); ++it) {
        // The inner error knows only the value, so it is caught and thrown again with the entry's
        // name in front.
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
    // Packaged entries overwrite what the dictionary held under the same name, with the digest
    // left blank until ApplyDigests runs.
    for (const auto& [name, ver] : build) dict[name] = StreamAssetVer{true, name, ver, {}};
    if (!update) return;
    for (const auto& [name, ver] : *update) {
        auto it = dict.find(name);
        if (it == dict.end()) {
            dict[name] = StreamAssetVer{false, name, ver, {}};
            continue;
        }
        // The comparison is with the packaged version: packaged 3 and update 5 gives a
        // content-side entry at 5, while an update of 3 or 2 leaves the packaged 3. A name that
        // was in the dictionary before the call but not in `build` keeps its entry untouched.
        auto packaged = build.find(name);
        if (packaged != build.end() && packaged->second < ver) {
            it->second.bStream = false;
            it->second.ver = ver;
        }
    }
}

std::map<std::string, std::string> ReadHotsha256(const tw::Json& manifest, const std::map<std::string, int32_t>& hotres,
                                                 const char* which) {
    std::map<std::string, std::string> out;
    auto digests = manifest.find("hotsha256");
    if (digests == manifest.end()) return out;
    const std::string prefix = std::string("Resource digests of the ") + which + " manifest: ";
    if (!digests->is_object()) {
        tw::Log::Warning(prefix + "\"hotsha256\" is not an object but " + digests->type_name() +
                         "; loads go unchecked");
        return out;
    }
    for (auto it = digests->begin(); it != digests->end(); ++it) {
        const std::string& name = it.key();
        if (!it.value().is_string() || !tw::sha256::IsHexDigest(it.value().get<std::string>())) {
            tw::Log::Warning(prefix + "the entry \"" + name + "\" is not 64 hex digits; that resource goes unchecked");
            continue;
        }
        if (!hotres.count(name)) {
            tw::Log::Warning(prefix + "\"" + name + "\" is not in \"hotres\"; its digest is ignored");
            continue;
        }
        std::string digest = it.value().get<std::string>();
        // Lowercase gives digests one spelling whatever the manifest used. The cast to unsigned
        // char is needed because std::tolower is undefined for negative char values.
        for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out[name] = std::move(digest);
    }
    return out;
}

void Validate(const tw::Json& manifest) {
    // Throws by itself when "hotres" is unsound, so the digest checks below can rely on the names
    // it returns.
    auto hotres = ReadHotres(manifest);
    auto digests = manifest.find("hotsha256");
    if (digests == manifest.end()) return;
    if (!digests->is_object())
        throw tw::JsonError("\"hotsha256\" is not an object but " + std::string(digests->type_name()));
    for (auto it = digests->begin(); it != digests->end(); ++it) {
        if (!it.value().is_string() || !tw::sha256::IsHexDigest(it.value().get<std::string>()))
            throw tw::JsonError("\"hotsha256\" entry \"" + it.key() + "\" is not 64 hex digits");
        if (!hotres.count(it.key()))
            throw tw::JsonError("\"hotsha256\" entry \"" + it.key() + "\" is not in \"hotres\"");
    }
}

// Stricter than InitGameJsonManager: a hot-update text that does not read throws here instead of
// being dropped. Malformed digests still only warn, so a caller that must refuse them has to call
// Validate as well.
std::map<std::string, StreamAssetVer> Resolve(const std::string& build_json, const std::string& update_json) {
    std::map<std::string, StreamAssetVer> dict;
    tw::Json buildJson = tw::ParseJson(build_json);
    auto build = ReadHotres(buildJson);
    auto buildDigests = ReadHotsha256(buildJson, build, "packaged");
    if (update_json.empty()) {
        Merge(dict, build, nullptr);
        ApplyDigests(dict, buildDigests, nullptr);
        return dict;
    }
    tw::Json updateJson = tw::ParseJson(update_json);
    auto update = ReadHotres(updateJson);
    auto updateDigests = ReadHotsha256(updateJson, update, "hot-update");
    Merge(dict, build, &update);
    ApplyDigests(dict, buildDigests, &updateDigests);
    return dict;
}

void ApplyDigests(std::map<std::string, StreamAssetVer>& dict, const std::map<std::string, std::string>& build,
                  const std::map<std::string, std::string>* update) {
    // Stands in for a missing update map, so the reference below has something to bind to that
    // outlives the loop.
    static const std::map<std::string, std::string> none;
    for (auto& [name, entry] : dict) {
        // An entry moved from packaged 3 to update 5 takes only the update's digest. If the update
        // lists none, the packaged one is not used instead, since it describes the bytes of
        // version 3.
        const auto& digests = entry.bStream ? build : (update ? *update : none);
        auto it = digests.find(name);
        entry.sha256 = it == digests.end() ? std::string() : it->second;
    }
}

} // namespace manifest
