/*
 * Turns scene JSON into live objects by parsing and instantiating each entry of its "objects"
 * array in order, and reports unreadable files and malformed text as TemplateError.
 */
#include "platform/core/SceneFile.h"

#include "platform/core/Template.h"
#include "platform/io/Files.h"

namespace tw {

void SceneFile::Build(std::string_view text, const std::string& source) {
    Json doc;
    try {
        doc = ParseJson(text);
    } catch (const JsonError& e) {
        throw TemplateError(source + ": " + e.what());
    }
    const Json* objects = FindMember(doc, "objects");
    if (!objects || !objects->is_array()) throw TemplateError(source + ": a scene needs an \"objects\" array");
    // Each entry is bound on its own, so a reference cannot reach into another entry.
    for (const Json& object : *objects) Template::Instantiate(Template::Parse(object, source));
}

void SceneFile::BuildFromFile(const std::string& path) {
    std::string error;
    auto text = files::ReadText(path, &error);
    if (!text) throw TemplateError("scene file cannot be read: " + error);
    Build(*text, path);
}

} // namespace tw
