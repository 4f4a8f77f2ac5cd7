// Keeps the font package loaded. Loading it registers every font in it with the engine's font registry,
// where the UI's texts find them by name.
#pragma once

#include "platform/io/Web.h"
#include "platform/package/ResourcePackage.h"

#include <memory>
#include <vector>

class FontManager {
public:
    static inline FontManager* inst = nullptr;

    FontManager() = default;
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    void InitFontManager();

    // Loads the package and every font in it. Throws std::runtime_error for a missing response or bytes
    // that are no package. A second call replaces fontBundle; the earlier package stays loaded too.
    void AppendFonts(const std::shared_ptr<tw::WebRequest>& response);

    std::shared_ptr<tw::ResourcePackage> fontBundle;

private:
    std::vector<std::shared_ptr<tw::ResourcePackage>> earlier_;
};
