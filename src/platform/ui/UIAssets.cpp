/*
 * Turns the raw bytes of package entries into sprite atlases and fonts. RegisterUIAssetKinds ties
 * the file extensions to small adapters that unpack an AssetSource and call the two load
 * functions, which can also be called directly with bytes from elsewhere. Both name their asset
 * with AssetStem; a font also goes into FontRegistry, while an atlas is just returned to the
 * caller.
 */
#include "platform/ui/UIAssets.h"

#include "platform/package/Asset.h"
#include "platform/package/ResourcePackage.h"

namespace tw {

std::string AssetStem(const std::string& entryName) {
    size_t slash = entryName.find_last_of('/');
    std::string file = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
    // The folder is cut off first, so a dot in it cannot pass for the extension: "v1.2/main" gives
    // "main".
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::shared_ptr<SpriteAtlas> LoadAtlasAsset(const std::string& entryName, const std::vector<uint8_t>& bytes,
                                            const PackageEntryReader& readEntry) {
    size_t slash = entryName.find_last_of('/');
    // Keeps the slash: "ui/atlas_main.atlas" gives "ui/", so a page "a.png" is read as "ui/a.png".
    std::string folder = slash == std::string::npos ? "" : entryName.substr(0, slash + 1);
    std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return SpriteAtlas::Load(AssetStem(entryName), json,
                             [&](const std::string& page) -> std::optional<std::vector<uint8_t>> {
                                 if (!readEntry) return std::nullopt;
                                 return readEntry(folder + page);
                             });
}

std::shared_ptr<Font> LoadFontAsset(const std::string& entryName, std::vector<uint8_t> bytes) {
    std::string name = AssetStem(entryName);
    auto font = Font::FromMemory(name, std::move(bytes));
    if (font) FontRegistry::Add(name, font);
    return font;
}

void RegisterUIAssetKinds() {
    AssetLoaders::Register<SpriteAtlas>(".atlas", "sprite atlas", [](const AssetSource& src) {
        ResourcePackage& package = src.package;
        return LoadAtlasAsset(src.entry, src.bytes,
                              [&package](const std::string& entry) { return package.LoadBytes(entry); });
    });
    auto font = [](const AssetSource& src) { return LoadFontAsset(src.entry, src.bytes); };
    AssetLoaders::Register<Font>(".ttf", "font", font);
    AssetLoaders::Register<Font>(".otf", "font", font);
}

} // namespace tw
