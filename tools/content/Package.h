// Resource packages (.sa, .font, .sds, .ui, maze models): a zip whose entry order is the asset order and whose
// entry extensions tell the game each asset's kind. Written deterministically: fixed times and attributes.
#pragma once

#include "content/Files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::content {

enum class AssetKind { Texture, Atlas, Font, Audio, Model, Template };

// The kind the game gives an entry of this name, by its extension (case-insensitive); none when it has no kind.
std::optional<AssetKind> AssetKindOf(std::string_view entryName);
std::string_view AssetKindName(AssetKind kind);
// ".png, .jpg, ..." for error messages.
std::string KnownAssetExtensions();

struct PackageAsset {
    std::string name;
    Bytes bytes;
};

// Throws ContentError for an empty package, a duplicate entry name or an entry without a known kind.
Bytes WritePackage(const std::vector<PackageAsset>& assets);

struct PackageEntry {
    std::string name;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    bool deflated = false;
};

// The entries in stored order; throws ContentError when the bytes are not a zip.
std::vector<PackageEntry> ReadPackageEntries(const Bytes& package);
// The entries with their bytes, in stored order; throws ContentError when the bytes are not a zip.
std::vector<PackageAsset> ReadPackageAssets(const Bytes& package);

} // namespace tw::content
