// The boot configuration document (game.json, packaged, downloaded or cached): the document test, the three
// keys the boot reads, and its "datas" made the resource manifest as the start-up does.
#include "FuzzSupport.h"

#include "boot/GameJsonMain.h"
#include "boot/GameRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    const std::string body(tw::fuzz::Text(data, size));
    if (!GameRoot::PassesDocumentTest(body)) return 0;
    GameRoot::Document d;
    try {
        d = GameRoot::ReadDocument(body);
    } catch (const std::exception&) {
        return 0;
    }
    if (d.state != "suc") return 0;
    GameJsonMain manifest;
    try {
        manifest.InitGameJsonManager(d.datas, "");
        for (const auto& [name, entry] : manifest.StreamResDict) (void)manifest.GetUrl(name);
    } catch (const std::exception&) {}
    return 0;
}
