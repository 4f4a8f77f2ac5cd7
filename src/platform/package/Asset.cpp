/*
 * Keeps one table from file extension to the loader that turns an entry's bytes into an Asset, and
 * builds object trees from the loaded kinds that allow it. The table is made with the built-in
 * loaders on first use, and later registrations change that same table. Adding and finding both
 * normalise the extension, so they agree on the key. Instantiating goes by the type stored in the
 * asset, not by its extension.
 */
#include "platform/package/Asset.h"

#include "platform/core/Template.h"
#include "platform/log/Log.h"
#include "platform/package/ModelAsset.h"
#include "platform/package/ResourcePackage.h"
#include "platform/package/TextureDecode.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace tw {

namespace {

// Makes "PNG", ".Png" and "png" all ".png"; an empty extension stays empty and gets no dot.
std::string normalise(std::string extension) {
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!extension.empty() && extension.front() != '.') extension.insert(extension.begin(), '.');
    return extension;
}

std::shared_ptr<Texture> loadTexture(const AssetSource& s) {
    std::string error;
    auto texture = DecodeTexture(s.bytes.data(), s.bytes.size(), s.name, &error);
    if (!texture) throw std::runtime_error(error);
    return texture;
}

std::shared_ptr<const TemplateNode> loadTemplate(const AssetSource& s) {
    std::string_view text(reinterpret_cast<const char*>(s.bytes.data()), s.bytes.size());
    return Template::ParseText(text, s.package.name() + "/" + s.entry);
}

std::shared_ptr<ModelAsset> loadModel(const AssetSource& s) {
    std::string error;
    auto model = ModelAsset::FromGlb(s.bytes.data(), s.bytes.size(), s.name, &error);
    if (!model) throw std::runtime_error(error);
    return model;
}

// A static inside a function is built on the first call, so a loader registered while other static
// objects are being set up still finds the built-in entries.
std::map<std::string, AssetLoaders::Entry>& registry() {
    static std::map<std::string, AssetLoaders::Entry> loaders = [] {
        std::map<std::string, AssetLoaders::Entry> m;
        m.emplace(".png", AssetLoaders::MakeEntry<Texture>("texture", loadTexture));
        m.emplace(".jpg", AssetLoaders::MakeEntry<Texture>("texture", loadTexture));
        m.emplace(".jpeg", AssetLoaders::MakeEntry<Texture>("texture", loadTexture));
        m.emplace(".tpl", AssetLoaders::MakeEntry<const TemplateNode>("template", loadTemplate));
        m.emplace(".glb", AssetLoaders::MakeEntry<ModelAsset>("model", loadModel));
        return m;
    }();
    return loaders;
}

} // namespace

void AssetLoaders::add(const std::string& extension, Entry entry) {
    // The last registration of an extension wins, so a module can replace a built-in loader.
    registry().insert_or_assign(normalise(extension), std::move(entry));
}

const AssetLoaders::Entry* AssetLoaders::Find(const std::string& extension) {
    auto& r = registry();
    auto it = r.find(normalise(extension));
    return it == r.end() ? nullptr : &it->second;
}

std::string AssetLoaders::KindOf(const std::type_index& type) {
    for (auto& [ext, entry] : registry())
        if (entry.type == type) return entry.kind;
    return "asset";
}

GameObject* Instantiate(const Asset& asset, GameObject* parent) {
    if (auto model = asset.as<ModelAsset>()) return model->Instantiate(parent);
    if (auto node = asset.as<const TemplateNode>()) {
        // What a template throws ends here as a log line and nullptr, the same result as for a
        // kind that cannot be instantiated.
        try {
            return Template::Instantiate(node, parent);
        } catch (const std::exception& e) {
            Log::Error("Cannot instantiate \"" + asset.entry() + "\": " + e.what());
            return nullptr;
        }
    }
    Log::Error("\"" + asset.entry() + "\" is a " + AssetLoaders::KindOf(asset.type()) + " and cannot be instantiated");
    return nullptr;
}

} // namespace tw
