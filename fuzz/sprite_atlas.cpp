// Sprite atlases: the atlas JSON (the input, or its part before a line "----") with its page image (the part
// after it, or a small page of our own), packed into an atlas package and registered by the atlas manager,
// then every sprite handed out to an image as the screens do.
#include "FuzzSupport.h"

#include "Builders.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "resources/AtlasManager.h"

namespace {

const tw::fuzz::Bytes& defaultPage() {
    static const tw::fuzz::Bytes page = [] {
        std::vector<uint8_t> rgba(64 * 64 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
        return tw::test::MakePng(64, 64, rgba);
    }();
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::Init();
    auto [json, page] = tw::fuzz::Split(tw::fuzz::Text(data, size), "----");
    const tw::fuzz::Bytes zip = tw::test::MakeZip(
        {{"fuzz.atlas", tw::fuzz::ToBytes(json)}, {"page.png", page.empty() ? defaultPage() : tw::fuzz::ToBytes(page)}},
        false);
    const std::string resName = "reboot/ui/fuzz.sa";
    {
        AtlasManager atlases;
        atlases.InitAtlasManager();
        try {
            atlases.AppendAtlas(resName, tw::fuzz::Respond(resName, zip));
        } catch (const std::exception&) {}
        tw::GameObject* holder = tw::GameObject::Create("holder");
        auto* image = holder->AddComponent<tw::Image>();
        for (const auto& [name, atlas] : atlases.atlasDict)
            for (const std::string& sprite : atlas->spriteNames()) atlases.SetSpriteToImage(image, name, sprite);
        atlases.atlasShowingCallback("fuzz", [](const std::shared_ptr<tw::SpriteAtlas>&) {});
    }
    tw::fuzz::Reset();
    return 0;
}
