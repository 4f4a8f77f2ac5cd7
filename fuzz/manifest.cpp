// The resource manifests: the packaged "datas" text and the hot-update one (the input's two parts, cut at a
// line "----"), merged as the start-up merges them, then every entry's address taken.
#include "FuzzSupport.h"

#include "boot/GameJsonMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    auto [build, update] = tw::fuzz::Split(tw::fuzz::Text(data, size), "----");
    GameJsonMain manifest;
    try {
        manifest.InitGameJsonManager(build, update);
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& [name, entry] : manifest.StreamResDict) {
        const StreamAssetVer* found = manifest.Get(name);
        if (found) (void)found->downloadurl();
    }
    (void)manifest.GetUrl("reboot/xml/level.jsn");
    return 0;
}
