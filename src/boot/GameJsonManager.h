// The resource manifest built from the packaged and the hot-update manifest texts: for every resource
// name, the version to load and whether it ships in the package.
#pragma once

#include "boot/GameJsonBase.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "resources/StreamAssetVer.h"

#include <map>
#include <optional>
#include <string>

namespace manifest {

// The "hotres" map of a manifest text. Throws tw::JsonError naming what is wrong when the text is not an
// object whose "hotres" is an object of int32 versions.
std::map<std::string, int32_t> ReadHotres(const tw::Json& manifest);

// Adds the packaged entries of `build` to `dict`, then lets `update` override them: a strictly newer
// hot-update version moves an entry to the content side, and a name only the hot-update text knows is
// always content-side.
void Merge(std::map<std::string, StreamAssetVer>& dict, const std::map<std::string, int32_t>& build,
           const std::map<std::string, int32_t>* update);

// The optional "hotsha256" map of a manifest text: resource name -> SHA-256 in lowercase hex. Digests are a
// check on top of the versions, so a malformed map or entry is left out with a warning naming `which`
// manifest, and never stops the start. Digests of names that `hotres` lacks are left out too.
std::map<std::string, std::string> ReadHotsha256(const tw::Json& manifest, const std::map<std::string, int32_t>& hotres,
                                                 const char* which);

// Throws tw::JsonError naming what is wrong unless a hot-update manifest text is sound as a whole: "hotres" an
// object of int32 versions and "hotsha256", when present, an object of 64-hex-digit strings for names that
// "hotres" lists. A release is refused before anything of it is kept unless it passes.
void Validate(const tw::Json& manifest);

// The entries that a packaged and a hot-update manifest text give together (`update_json` may be empty), with
// their digests. Throws tw::JsonError when either text does not read.
std::map<std::string, StreamAssetVer> Resolve(const std::string& build_json, const std::string& update_json);

// Gives every entry the digest of the manifest whose version it took: a packaged entry the packaged
// manifest's, a content-side entry the hot-update manifest's (`update` is null without one).
void ApplyDigests(std::map<std::string, StreamAssetVer>& dict, const std::map<std::string, std::string>& build,
                  const std::map<std::string, std::string>* update);

} // namespace manifest

template <class T> class GameJsonManager : public GameJsonBase<T> {
public:
    std::map<std::string, StreamAssetVer> StreamResDict;
    tw::Json jBuildJson;
    // None when there is no hot-update text, or when it was ignored as malformed.
    std::optional<tw::Json> jUpdateJson;
    // The packaged manifest's own versions and digests, whatever the hot update chose: the copies a load
    // falls back to, and what the packaged data is checked against.
    std::map<std::string, int32_t> packagedHotres;
    std::map<std::string, std::string> packagedDigests;

    // A malformed packaged text ends start-up (it is part of the build). A malformed hot-update text comes
    // from the network: it is ignored with a warning and the packaged manifest serves alone.
    virtual void InitGameJsonManager(const std::string& build_json, const std::string& update_json) {
        jBuildJson = tw::ParseJson(build_json);
        auto build = manifest::ReadHotres(jBuildJson);
        auto buildDigests = manifest::ReadHotsha256(jBuildJson, build, "packaged");
        packagedHotres = build;
        packagedDigests = buildDigests;
        auto packagedOnly = [&] {
            manifest::Merge(StreamResDict, build, nullptr);
            manifest::ApplyDigests(StreamResDict, buildDigests, nullptr);
        };
        if (update_json.empty()) {
            packagedOnly();
            return;
        }
        std::map<std::string, int32_t> update;
        try {
            tw::Json parsed = tw::ParseJson(update_json);
            update = manifest::ReadHotres(parsed);
            jUpdateJson = std::move(parsed);
        } catch (const std::exception& e) {
            tw::Log::Warning(std::string("Hot-update manifest ignored, the packaged manifest serves: ") + e.what());
            packagedOnly();
            return;
        }
        auto updateDigests = manifest::ReadHotsha256(*jUpdateJson, update, "hot-update");
        manifest::Merge(StreamResDict, build, &update);
        manifest::ApplyDigests(StreamResDict, buildDigests, &updateDigests);
    }

    // The entry of a name, or nullptr (logged).
    const StreamAssetVer* Get(const std::string& name) const {
        auto it = StreamResDict.find(name);
        if (it == StreamResDict.end()) {
            tw::Log::Error("不存在的资源名:" + name);
            return nullptr;
        }
        return &it->second;
    }

    // The entry's downloadurl, or "" (logged).
    std::string GetUrl(const std::string& name) const {
        const StreamAssetVer* e = Get(name);
        return e ? e->downloadurl() : std::string();
    }
};
