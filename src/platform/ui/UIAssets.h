// The UI's package asset loaders: sprite atlases (".atlas" JSON beside its page image) and fonts (".ttf",
// ".otf"), as the resource-package loader registry calls them with an entry's name and bytes.
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

// Reads another entry of the same package by its full name.
using PackageEntryReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& entryName)>;

// An atlas entry ("ui/atlas_main.atlas"): its page is looked up beside it ("ui/" + page). The atlas is named
// after the entry's file name without extension. Not registered: its owner decides under which name.
std::shared_ptr<SpriteAtlas> LoadAtlasAsset(const std::string& entryName, const std::vector<uint8_t>& bytes,
                                            const PackageEntryReader& readEntry);
// A font entry ("font/DejaVuSans.ttf"): loaded and registered in the font registry under its file name
// without extension, so templates can name it. Nothing (with an error line) for bytes that are not a font.
std::shared_ptr<Font> LoadFontAsset(const std::string& entryName, std::vector<uint8_t> bytes);

// The file name of an entry without folder and extension.
std::string AssetStem(const std::string& entryName);

// Lets resource packages load ".atlas" entries (with their page) and ".ttf"/".otf" fonts.
void RegisterUIAssetKinds();

} // namespace tw
