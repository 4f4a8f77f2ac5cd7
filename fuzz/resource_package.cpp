// Resource packages (.sa, .font, .sds, .ui, maze models): a zip opened from memory, then every asset loaded by
// its kind's loader and used the way the game uses that kind (objects instantiated, sprites copied, glyphs
// drawn, clips measured).
#include "FuzzSupport.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Template.h"
#include "platform/package/ModelAsset.h"
#include "platform/package/ResourcePackage.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    auto package = tw::ResourcePackage::Open(data, size, "fuzz.pkg");
    if (!package) return 0;
    const std::vector<std::string> names = package->GetAllAssetNames();
    for (const std::string& entry : package->entryNames()) {
        tw::AssetPtr asset = package->LoadAsset(entry);
        if (!asset) continue;
        if (asset->is<tw::ModelAsset>() || asset->is<const tw::TemplateNode>()) {
            tw::Instantiate(*asset);
        } else if (auto atlas = asset->as<tw::SpriteAtlas>()) {
            for (const std::string& sprite : atlas->spriteNames()) (void)atlas->GetSprite(sprite);
        } else if (auto font = asset->as<tw::Font>()) {
            (void)font->lineHeight(24.f);
            (void)font->GetGlyph('A', 24);
        } else if (auto clip = asset->as<tw::AudioClip>()) {
            (void)clip->length();
        } else if (auto texture = asset->as<tw::Texture>()) {
            (void)texture->width();
        }
    }
    // What the managers look up by name: the first asset and each name the package lists.
    (void)package->LoadAsset("");
    for (const std::string& name : names) (void)package->Contains(name);
    if (!names.empty()) (void)package->LoadTemplate(names.front());
    package->Unload();
    tw::fuzz::Reset();
    return 0;
}
