// What the loader asks of the resource manifest, which boot builds from the manifest texts at start-up
// (GameJsonMain): the version of a named resource to load and the packaged copy to fall back to.
#pragma once

#include "resources/StreamAssetVer.h"

#include <cstdint>
#include <optional>
#include <string>

class ResourceManifest {
public:
    // The manifest in use: set by the manifest itself while it lives; none before start-up has made one.
    static inline ResourceManifest* inst = nullptr;

    // The entry of a name, or nullptr (logged).
    virtual const StreamAssetVer* Get(const std::string& name) const = 0;
    // The entry of a name without a word when there is none.
    virtual const StreamAssetVer* Find(const std::string& name) const = 0;
    // The version the packaged data holds of a name, whatever the hot update chose.
    virtual std::optional<int32_t> PackagedVersion(const std::string& name) const = 0;

protected:
    ResourceManifest() = default;
    ~ResourceManifest() = default;
};
