// The UI's sprite atlases by atlas name, loaded from atlas packages (".sa": a resource package whose first
// asset is a sprite atlas). Every atlas also goes into the engine's atlas registry, so templates that name
// "atlas_name/sprite_name" find it. Sprites handed out are copies named "<sprite>(Clone)"; the image that
// receives one owns it.
#pragma once

#include "platform/io/Web.h"
#include "platform/package/ResourcePackage.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AtlasManager {
public:
    static inline AtlasManager* inst = nullptr;

    AtlasManager() = default;
    ~AtlasManager();
    AtlasManager(const AtlasManager&) = delete;
    AtlasManager& operator=(const AtlasManager&) = delete;

    void InitAtlasManager();

    // Registers the package's atlas under the file-name part of `resName` ("reboot/ui/atlas_main_compress.sa"
    // gives "atlas_main_compress"). Throws std::runtime_error for a missing response, bytes that are no
    // package, a package without an atlas first, a name without "." after its last "/", or a name already
    // registered.
    void AppendAtlas(const std::string& resName, const std::shared_ptr<tw::WebRequest>& response);
    // A copy of the sprite; nullptr when the atlas is not registered or has no such sprite.
    std::shared_ptr<tw::Sprite> GetSprite(const std::string& atlasName, const std::string& spriteName) const;
    // Drops the image's sprite (a sprite the layout set instead of leaving it empty is logged) and gives it
    // a copy of the named one, or leaves it empty.
    void SetSpriteToImage(tw::Image* image, const std::string& atlasName, const std::string& spriteName);
    // Calls `callback` with the atlas when it is registered; logs "<name> - Atlas is not ready ." otherwise.
    void atlasShowingCallback(const std::string& atlasName, const tw::SpriteAtlasRegistry::AtlasCallback& callback);

    // The file-name part of a resource name: after the last "/", before the last "."; throws without a ".".
    static std::string AtlasName(const std::string& resName);

    std::map<std::string, std::shared_ptr<tw::SpriteAtlas>> atlasDict;

private:
    // Loaded packages stay loaded for the rest of the process.
    std::vector<std::shared_ptr<tw::ResourcePackage>> packages_;
};
