// Binary glTF models (the mazes): read, instantiated with their meshes, materials and colliders, and stepped
// once so the colliders join the physics world.
#include "FuzzSupport.h"

#include "platform/package/ModelAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    std::string error;
    auto model = tw::ModelAsset::FromGlb(data, size, "fuzz", &error);
    if (!model) return 0;
    model->Instantiate();
    tw::fuzz::Step();
    tw::fuzz::Reset();
    return 0;
}
