/*
 * Opens atlas packages, keeps their atlases by name and hands out sprites from them. AppendAtlas
 * fills both atlasDict and the engine's registry, and the lookups find only what it has added
 * before they are called. A package that cannot be used throws, while an unknown atlas gives a
 * null sprite or an error line.
 */
#include "resources/AtlasManager.h"

#include "platform/log/Log.h"
#include "platform/ui/UIAssets.h"

#include <stdexcept>

AtlasManager::~AtlasManager() {
    // If another manager has taken over inst since, it stays in place.
    if (inst == this) inst = nullptr;
}

void AtlasManager::InitAtlasManager() { inst = this; }

std::string AtlasManager::AtlasName(const std::string& resName) {
    const size_t slash = resName.find_last_of('/');
    const size_t dot = resName.find_last_of('.');
    // A dot inside a folder name does not count: "ui.v2/main" has its last dot at 2 and its last
    // slash at 5, so it is refused.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        throw std::runtime_error("AppendAtlas: the resource name \"" + resName +
                                 "\" has no \".\" after its last \"/\"");
    return tw::AssetStem(resName);
}

void AtlasManager::AppendAtlas(const std::string& resName, const std::shared_ptr<tw::WebRequest>& response) {
    if (!response) throw std::runtime_error("AppendAtlas: no response for " + resName);
    std::string error;
    auto package = tw::ResourcePackage::Open(response->bytes(), resName, &error);
    if (!package) throw std::runtime_error("AppendAtlas: " + resName + " is not a resource package: " + error);
    packages_.push_back(package);
    const std::string first = package->GetAllAssetNames()[0];
    auto atlas = package->Load<tw::SpriteAtlas>(first);
    if (!atlas)
        throw std::runtime_error("AppendAtlas: the first asset of " + resName + " (" + first +
                                 ") is not a sprite atlas");
    const std::string name = AtlasName(resName);
    // emplace leaves an existing entry as it is, and the throw comes before the registry is
    // touched, so a duplicate name replaces the atlas in neither place.
    if (!atlasDict.emplace(name, atlas).second)
        throw std::runtime_error("AppendAtlas: the atlas " + name + " is already registered");
    tw::SpriteAtlasRegistry::Add(name, atlas);
}

std::shared_ptr<tw::Sprite> AtlasManager::GetSprite(const std::string& atlasName, const std::string& spriteName) const {
    auto it = atlasDict.find(atlasName);
    return it == atlasDict.end() ? nullptr : it->second->GetSprite(spriteName);
}

void AtlasManager::SetSpriteToImage(tw::Image* image, const std::string& atlasName, const std::string& spriteName) {
    if (!image) {
        tw::Log::Error("SetSpriteToImage: no image for " + atlasName + "/" + spriteName);
        return;
    }
    if (const auto& shown = image->sprite) {
        static const std::string clone = "(Clone)";
        const std::string& name = shown->name();
        // The size test comes first because the subtraction is unsigned and would wrap for a short
        // name. "hero(Clone)" has 11 characters, so the 7 from position 4 are compared.
        if (name.size() < clone.size() || name.compare(name.size() - clone.size(), clone.size(), clone) != 0)
            tw::Log::Error("请处理预设,含有动态加载图集的Image请置为null," + name);
        // The image owned its copy; a layout sprite is only let go (the atlas keeps its own).
        image->sprite.reset();
    }
    // A reference the layout left waiting for its atlas must not overwrite the sprite given here.
    image->setPendingSprite({});
    // An unknown atlas or sprite gives null here, which leaves the image empty.
    image->sprite = GetSprite(atlasName, spriteName);
}

void AtlasManager::atlasShowingCallback(const std::string& atlasName,
                                        const tw::SpriteAtlasRegistry::AtlasCallback& callback) {
    auto it = atlasDict.find(atlasName);
    if (it == atlasDict.end()) {
        tw::Log::Error(atlasName + " - Atlas is not ready .");
        return;
    }
    if (callback) callback(it->second);
}
