/*
 * Maps a kind name to the function that builds it. One static table holds a row per kind with its
 * accepted members, whether it needs a name, and its builder; FindKind picks a row and KindNames
 * lists them for messages. A builder reads its inputs through the ContentSource and appends to
 * `out`, so entries can share one output vector. The builders for data files, packages and copies
 * live here, and the code after their Fail calls relies on Fail not returning.
 */
#include "content/Kinds.h"

#include "content/KindMembers.h"

#include "content/Atlas.h"
#include "content/DataFile.h"
#include "content/Fonts.h"
#include "content/Levels.h"
#include "content/Manifest.h"
#include "content/Package.h"
#include "content/Report.h"
#include "content/Sounds.h"
#include "content/TextTable.h"

#include <filesystem>

namespace tw::content {

namespace {

// JSON source -> data file. "check" names an extra validation of the document's shape.
void BuildDataFile(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out) {
    std::string relative = source.String(spec, "source");
    std::string text;
    // The raw text is kept next to the parsed document because the "texts" check takes both.
    nlohmann::ordered_json doc = source.ReadJson(spec, relative, &text);
    if (std::optional<std::string> check = source.OptionalString(spec, "check")) {
        if (*check == "texts")
            CheckTextTable(doc, text, source.Resolve(spec, relative));
        else
            source.Fail(spec, fmt::format("unknown check \"{}\" (known: texts)", *check));
    }
    // Compact text: the game reads it, nobody edits it, and whitespace would only cost bytes.
    out.push_back({spec.name, spec.version, EncodeDataFile(doc.dump(-1, ' ', false))});
}

// Asset files -> package, in the listed order. An asset is "path" (entry named after the file) or
// {"source": "path", "as": "entry name"}.
void BuildPackage(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out) {
    const nlohmann::ordered_json& list = source.Array(spec, "assets");
    std::vector<PackageAsset> assets;
    for (const nlohmann::ordered_json& item : list) {
        bool plain = item.is_string();
        // Two members pass just when the second is a string "as": {"source": "a.png", "note": "x"}
        // has size 2 but no "as", so it is refused.
        bool named = item.is_object() && item.size() <= 2 && item.contains("source") && item["source"].is_string() &&
                     (item.size() == 1 || (item.contains("as") && item["as"].is_string()));
        if (!plain && !named) source.Fail(spec, "each asset is a path or {\"source\": path, \"as\": entry name}");
        std::string relative = plain ? item.get<std::string>() : item["source"].get<std::string>();
        // Without "as" the folders are dropped: "ui/icons/a.png" becomes the entry "a.png".
        std::string entry = named && item.contains("as") ? item["as"].get<std::string>()
                                                         : std::filesystem::path(relative).filename().string();
        // Derived names are checked too: a source such as "ui/" has an empty filename and stops
        // here.
        if (std::string why = UnsafeNameReason(entry); !why.empty())
            source.Fail(spec, fmt::format("asset entry name \"{}\": {}", entry, why));
        assets.push_back({entry, source.ReadBytes(spec, relative)});
    }
    // The writer knows nothing of the spec, so its error is passed on through Fail, which does.
    try {
        out.push_back({spec.name, spec.version, WritePackage(assets)});
    } catch (const ContentError& e) {
        source.Fail(spec, e.message());
    }
}

// A file as it is: a resource "name", or a plain file into the "out" folder (scenes shipped with the app).
void BuildCopy(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out) {
    std::string relative = source.String(spec, "source");
    Bytes bytes = source.ReadBytes(spec, relative);
    if (std::optional<std::string> folder = PlainOutFolder(spec, source)) {
        // Folder "scenes" and source "raw/a.bin" give "scenes/a.bin"; the final `true` sets
        // `plain`.
        out.push_back({*folder + "/" + std::filesystem::path(relative).filename().string(), spec.version,
                       std::move(bytes), true});
        // The bytes have been moved out by now, so falling through would add a second resource
        // without them.
        return;
    }
    out.push_back({spec.name, spec.version, std::move(bytes)});
}

} // namespace

const std::vector<KindDef>& Kinds() {
    // Built once on first use and never changed, which keeps the row pointers from FindKind valid
    // afterwards.
    static const std::vector<KindDef> kinds = {
        {"datafile", {"source", "check"}, true, BuildDataFile},
        {"package", {"assets"}, true, BuildPackage},
        {"copy", {"source", "out"}, false, BuildCopy},
        {"levels", {"source", "table", "models"}, false, BuildLevels},
        {"atlas", {"sprites", "include", "page", "scale", "out", "atlas"}, false, BuildAtlas},
        {"font", {"files", "out"}, false, BuildFonts},
        {"sounds", {"source"}, true, BuildSounds},
    };
    return kinds;
}

// Exact, case-sensitive match; null for an unknown kind, so callers must test the result.
const KindDef* FindKind(std::string_view kind) {
    for (const KindDef& def : Kinds())
        if (def.kind == kind) return &def;
    return nullptr;
}

std::string KindNames() {
    std::string out;
    // Names come out in table order, with the separator put before each one but the first.
    for (const KindDef& def : Kinds()) out += (out.empty() ? "" : ", ") + std::string(def.kind);
    return out;
}

} // namespace tw::content
