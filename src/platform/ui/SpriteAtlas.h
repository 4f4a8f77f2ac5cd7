// Sprite atlases: one page texture cut into named sprites, read from an ".atlas" JSON file beside its page;
// the registry of loaded atlases, with the late-binding request for an atlas that is not loaded; and the
// sprite lookup that templates use for "atlas_name/sprite_name".
//
// ".atlas" format (UTF-8 JSON):
//   { "page": "atlas_main_compress.png",              the page image (PNG or JPG), a file beside the atlas
//     "sprites": [
//       { "name": "card_1",
//         "rect": [x, y, w, h],                        pixels, from the page's top left corner, y down
//         "pivot": [0.5, 0.5],                         optional, 0..1 from the sprite's bottom left
//         "border": [left, bottom, right, top] } ] }   optional nine-slice borders in pixels
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Event.h"
#include "platform/ui/UITypes.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class SpriteAtlas : public Object {
public:
    explicit SpriteAtlas(std::string name, std::shared_ptr<Texture> page = nullptr);

    using FileReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& fileName)>;
    // Reads an atlas; its page through `readFile`. Nothing (with an error line) when the JSON or the page is
    // unusable; single bad sprites are left out with an error line each.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& name, std::string_view json,
                                             const FileReader& readFile);
    // The same with the page already decoded.
    static std::shared_ptr<SpriteAtlas> FromJson(const std::string& name, std::string_view json,
                                                 std::shared_ptr<Texture> page);

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& page() const { return page_; }
    // A new copy of the named sprite, named "<name>(Clone)"; nothing when the atlas has no such sprite.
    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
    // The atlas's own sprite (shared, not a copy); nothing when absent.
    std::shared_ptr<Sprite> FindSprite(const std::string& spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    std::vector<std::string> spriteNames() const;
    // Adds or replaces a sprite under its name.
    void AddSprite(std::shared_ptr<Sprite> sprite);

private:
    static bool parseDocument(const std::string& name, std::string_view json, Json& doc);
    static std::shared_ptr<SpriteAtlas> fromDocument(const std::string& name, const Json& doc,
                                                     std::shared_ptr<Texture> page);
    std::string name_;
    std::shared_ptr<Texture> page_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

class SpriteAtlasRegistry {
public:
    static void Add(const std::string& name, std::shared_ptr<SpriteAtlas> atlas);
    static std::shared_ptr<SpriteAtlas> Find(const std::string& name);
    static bool Remove(const std::string& name);
    static void Clear();
    // Bumped on every change, so images waiting for an atlas know when to look again.
    static unsigned revision();

    using AtlasCallback = std::function<void(const std::shared_ptr<SpriteAtlas>&)>;
    // Raised when a sprite refers to an atlas that is not registered: a listener may hand the atlas over
    // through the callback (at once or later).
    static Event<const std::string&, const AtlasCallback&>& AtlasRequested();
};

// Finds a template's sprite by atlas and sprite name. The default looks in the registry and, when the atlas
// is missing, raises the atlas request; the game may install its own.
using SpriteLookup = std::function<std::shared_ptr<Sprite>(const std::string& atlas, const std::string& sprite)>;
void SetSpriteLookup(SpriteLookup lookup);
std::shared_ptr<Sprite> LookupSprite(const std::string& atlas, const std::string& sprite);
// "atlas_name/sprite_name" through the lookup; nothing when the text has no "/" or nothing is found.
std::shared_ptr<Sprite> ResolveSpriteRef(const std::string& ref);

template <> struct FieldCodec<std::shared_ptr<Sprite>> {
    // "atlas_name/sprite_name" or null. A sprite that cannot be found logs a warning and stays empty.
    static void Read(const Json& j, std::shared_ptr<Sprite>& out, const BindContext& ctx);
};

} // namespace tw
