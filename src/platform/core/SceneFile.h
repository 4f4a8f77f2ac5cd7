// A scene kept as data: {"objects": [template, template, ...]}, each object a root template of the scene.
#pragma once

#include <string>
#include <string_view>

namespace tw {

class SceneFile {
public:
    // Instantiates every object of the scene text into the scene being built. Throws TemplateError naming
    // `source` when the text or a template is malformed.
    static void Build(std::string_view text, const std::string& source);
    // The same for a file; a missing or unreadable file is an error naming it.
    static void BuildFromFile(const std::string& path);
};

} // namespace tw
