// Scene files (content/scenes/*.scene): every object of the scene built into the active scene, then two frames.
#include "FuzzSupport.h"

#include "platform/core/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    try {
        tw::SceneFile::Build(tw::fuzz::Text(data, size), "fuzz.scene");
        tw::fuzz::Step();
        tw::fuzz::Step();
    } catch (const std::exception&) {}
    tw::fuzz::Reset();
    return 0;
}
