// One entry of the resource manifest: where the current version of a named resource lives.
#pragma once

#include <cstdint>
#include <string>

struct StreamAssetVer {
    // True: the packaged data folder holds this version; false: the app data cache or the content server.
    bool bStream = true;
    // The resource name, a relative path with "/" separators.
    std::string url;
    int32_t ver = 0;
    // SHA-256 (lowercase hex) of this version's bytes, from the manifest that chose the version; empty when
    // that manifest gives none, and then nothing is checked.
    std::string sha256;

    // "V<ver>/<url>", the same below the packaged folder, the app data folder and the content server.
    std::string downloadurl() const;
};
