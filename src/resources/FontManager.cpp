/*
 * Loads a font package and every font in it, then holds on to the package. AppendFonts picks the
 * font entries by the loader registered for their extension, because loading a font is what makes
 * it known to the engine.
 */
#include "resources/FontManager.h"

#include "platform/log/Log.h"
#include "platform/package/Asset.h"
#include "platform/ui/Font.h"

#include <stdexcept>
#include <typeindex>

namespace {

bool isFontEntry(const std::string& entry) {
    const size_t slash = entry.find_last_of('/');
    const size_t dot = entry.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    // The extension is looked up with its dot, so "a/b.ttf" asks for ".ttf"; an extension without
    // a loader is not a font.
    const tw::AssetLoaders::Entry* loader = tw::AssetLoaders::Find(entry.substr(dot));
    return loader && loader->type == std::type_index(typeid(tw::Font));
}

} // namespace

FontManager::~FontManager() {
    if (inst == this) inst = nullptr;
}

void FontManager::InitFontManager() { inst = this; }

void FontManager::AppendFonts(const std::shared_ptr<tw::WebRequest>& response) {
    if (!response) throw std::runtime_error("AppendFonts: no response for the font package");
    std::string error;
    auto package = tw::ResourcePackage::Open(response->bytes(), response->url(), &error);
    // Both throws come before fontBundle is changed, so a failed call keeps the current package.
    if (!package) throw std::runtime_error("AppendFonts: " + response->url() + " is not a resource package: " + error);
    // A font is registered as it is loaded, so every font of the package is loaded now.
    int fonts = 0;
    for (const std::string& entry : package->entryNames())
        if (isFontEntry(entry) && package->Load<tw::Font>(entry)) ++fonts;
    if (fonts == 0) tw::Log::Warning("AppendFonts: the font package " + response->url() + " holds no font");
    // The old package is moved aside before the assignment below, which would otherwise drop this
    // reference to it.
    if (fontBundle) earlier_.push_back(std::move(fontBundle));
    fontBundle = std::move(package);
}
