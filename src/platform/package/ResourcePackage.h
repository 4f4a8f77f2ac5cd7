// A resource package: a zip archive held in memory, whose assets are its file entries in entry order. The
// kind of an asset follows from its entry's extension (see Asset.h for the loaders).
//
// Names: an entry "ui/icons/star.png" is the asset "ui/icons/star" (GetAllAssetNames). A name given to a
// load matches an entry, ignoring case, as its full path, its path without the extension, or its file name
// with or without the extension; the first entry in order that matches wins. A typed load (Load<T>) takes
// the first matching entry whose loader makes a T, so "common" finds the page "common.png" for a texture and
// "common.atlas" for an atlas.
//
// Loaded assets are cached by entry and shared; Unload drops the archive and the cache and keeps every asset
// that a caller holds. Bytes from a content server may be anything: a bad archive, a missing entry or an
// asset that does not load gives a logged error and nothing, never a crash.
#pragma once

#include "platform/core/Template.h"
#include "platform/package/Asset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

struct zip; // libzip's archive

namespace tw {

class ModelAsset;
class Texture;

class ResourcePackage {
public:
    // Opens a zip archive held in memory. nullptr (with the error logged, naming `name`, and in `error`) when
    // the bytes are empty, are not a zip archive or hold no file.
    static std::shared_ptr<ResourcePackage> Open(std::vector<uint8_t> bytes, const std::string& name,
                                                 std::string* error = nullptr);
    static std::shared_ptr<ResourcePackage> Open(const uint8_t* data, size_t size, const std::string& name,
                                                 std::string* error = nullptr);
    ~ResourcePackage();
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;

    const std::string& name() const { return name_; }
    // File entries' full paths, in entry order.
    const std::vector<std::string>& entryNames() const { return entries_; }
    // Entry paths without their extensions, in entry order.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& assetName) const;

    // The raw bytes of the first entry the name matches.
    std::optional<std::vector<uint8_t>> LoadBytes(const std::string& assetName);
    // The first entry the name matches, loaded by its extension's loader; "" is the first asset.
    AssetPtr LoadAsset(const std::string& assetName);
    template <class T> std::shared_ptr<T> Load(const std::string& assetName) {
        AssetPtr asset = loadTyped(assetName, std::type_index(typeid(T)));
        return asset ? asset->as<T>() : nullptr;
    }
    std::shared_ptr<Texture> LoadTexture(const std::string& assetName);
    TemplatePtr LoadTemplate(const std::string& assetName);
    std::shared_ptr<ModelAsset> LoadModel(const std::string& assetName);

    // Closes the archive; assets already loaded stay valid with whoever holds them.
    void Unload();
    bool isLoaded() const { return archive_ != nullptr; }
    // The text of the last error (also logged).
    const std::string& lastError() const { return lastError_; }

private:
    ResourcePackage(std::string name, std::vector<uint8_t> bytes);
    std::vector<int> matches(const std::string& assetName) const;
    std::optional<std::vector<uint8_t>> readEntry(int index);
    AssetPtr loadEntry(int index);
    AssetPtr loadTyped(const std::string& assetName, const std::type_index& type);
    void fail(const std::string& message);

    std::string name_;
    std::vector<uint8_t> bytes_; // the archive reads from here while it is open
    ::zip* archive_ = nullptr;
    std::vector<std::string> entries_;
    std::vector<uint64_t> zipIndex_; // of each entry in the archive (directories are left out)
    std::vector<AssetPtr> cache_;
    std::vector<bool> loading_; // an entry whose loader is running: a loader that reads itself is an error
    std::string lastError_;
};

} // namespace tw
