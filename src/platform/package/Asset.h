// An asset loaded from a resource package, of any kind, and the registry of loaders by file extension.
//
// Built in: ".png" ".jpg" ".jpeg" -> tw::Texture, ".tpl" -> template (const tw::TemplateNode), ".glb" ->
// tw::ModelAsset. Other modules add theirs (sprite atlases, fonts, audio clips) with AssetLoaders::Register.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace tw {

class GameObject;
class ResourcePackage;

class Asset {
public:
    template <class T>
    Asset(std::string name, std::string entry, std::shared_ptr<T> value)
        : name_(std::move(name)), entry_(std::move(entry)), type_(typeid(T)),
          value_(std::const_pointer_cast<std::remove_const_t<T>>(std::move(value))) {}

    // The file name without its extension ("maze01" for "mazes/maze01.glb"): what instances are named.
    const std::string& name() const { return name_; }
    // The entry's full path in its package.
    const std::string& entry() const { return entry_; }
    const std::type_index& type() const { return type_; }

    template <class T> bool is() const { return type_ == std::type_index(typeid(T)); }
    // The asset as a T, or nullptr when it is another kind.
    template <class T> std::shared_ptr<T> as() const { return is<T>() ? std::static_pointer_cast<T>(value_) : nullptr; }

private:
    std::string name_;
    std::string entry_;
    std::type_index type_;
    std::shared_ptr<void> value_;
};

using AssetPtr = std::shared_ptr<const Asset>;

// What a loader gets: the entry's bytes, its names, and the package (a loader may read other entries of it,
// as a sprite atlas reads the page image beside it).
struct AssetSource {
    ResourcePackage& package;
    const std::string& entry;
    const std::string& name;
    const std::vector<uint8_t>& bytes;
};

class AssetLoaders {
public:
    // A loader returns the asset, or throws (or returns nullptr) when the bytes do not make one; the package
    // logs the error and gives nothing. `kind` names the asset kind in messages ("texture").
    template <class T> using Loader = std::function<std::shared_ptr<T>(const AssetSource&)>;

    struct Entry {
        std::type_index type;
        std::string kind;
        std::function<AssetPtr(const AssetSource&)> load;
    };

    template <class T> static Entry MakeEntry(const std::string& kind, Loader<T> load) {
        return Entry{std::type_index(typeid(T)), kind, [load = std::move(load)](const AssetSource& s) -> AssetPtr {
                         std::shared_ptr<T> made = load(s);
                         return made ? std::make_shared<const Asset>(s.name, s.entry, std::move(made)) : nullptr;
                     }};
    }
    template <class T> static void Register(const std::string& extension, const std::string& kind, Loader<T> load) {
        add(extension, MakeEntry<T>(kind, std::move(load)));
    }

    // By extension with or without its dot, any case; nullptr when none is registered.
    static const Entry* Find(const std::string& extension);
    // The kind name registered for T, or "asset".
    static std::string KindOf(const std::type_index& type);

private:
    static void add(const std::string& extension, Entry entry);
};

// Builds an object tree from an asset that can be instantiated (a model or a template) under `parent`;
// nullptr with an error logged for any other kind.
GameObject* Instantiate(const Asset& asset, GameObject* parent = nullptr);

} // namespace tw
