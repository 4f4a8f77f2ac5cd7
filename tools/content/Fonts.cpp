/*
 * Turns a font entry into either one package or a set of plain files. Each listed path is checked
 * and read into memory first, absolute ones against the system font root and relative ones through
 * the content source. The collected fonts must then be non-empty and distinct in name before
 * anything is added to the output.
 */
#include "content/Fonts.h"

#include "content/KindMembers.h"
#include "content/Package.h"
#include "content/Report.h"

namespace fs = std::filesystem;

namespace tw::content {

namespace {

// A text prefix test that relies on root ending in a slash: /usr/share/fonts-x/a.ttf does not
// match /usr/share/fonts/, and neither does the root itself.
bool Below(const fs::path& path, std::string_view root) {
    std::string text = path.string();
    return text.size() > root.size() && text.compare(0, root.size(), root) == 0;
}

} // namespace

std::string SystemFontRefusal(const fs::path& path) {
    if (!path.is_absolute()) return "not an absolute path";
    fs::path normal = path.lexically_normal();
    // Dot segments are refused even when the target would stay below the root:
    // /usr/share/fonts/a/../b.ttf normalizes to /usr/share/fonts/b.ttf, which differs from the
    // given path.
    if (normal != path || !Below(path, kSystemFontRoot))
        return fmt::format("only fonts below {} may come from outside the content folder", kSystemFontRoot);
    if (AssetKindOf(path.filename().string()) != AssetKind::Font) return "not a .ttf or .otf font file";
    std::error_code ec;
    // The text check cannot see symbolic links, so the root is tested again on the resolved path.
    fs::path real = fs::canonical(path, ec);
    if (ec) return fmt::format("cannot open it: {}", ec.message());
    if (!Below(real, kSystemFontRoot)) return fmt::format("it links to {}, outside {}", real.string(), kSystemFontRoot);
    if (!fs::is_regular_file(real, ec)) return "not a file";
    return "";
}

void BuildFonts(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out) {
    std::optional<std::string> plainFolder = PlainOutFolder(spec, source);
    const nlohmann::ordered_json& files = source.Array(spec, "files");
    std::vector<PackageAsset> fonts;
    for (const nlohmann::ordered_json& item : files) {
        if (!item.is_string()) source.Fail(spec, "\"files\" must be a list of font paths");
        std::string given = item.get<std::string>();
        fs::path path(given);
        if (path.is_absolute()) {
            if (std::string why = SystemFontRefusal(path); !why.empty())
                source.Fail(spec, fmt::format("font \"{}\" refused: {}", Printable(given), why));
            fonts.push_back({path.filename().string(), ReadFileBytes(path)});
        } else {
            fs::path resolved = source.Resolve(spec, given);
            if (AssetKindOf(resolved.filename().string()) != AssetKind::Font)
                source.Fail(spec, fmt::format("font \"{}\" is not a .ttf or .otf file", given));
            fonts.push_back({resolved.filename().string(), ReadFileBytes(resolved)});
        }
    }
    if (fonts.empty()) source.Fail(spec, "\"files\" lists no font");
    // Names carry no folder, so a/X.ttf and b/X.ttf clash here; as plain files they would share
    // one output path.
    for (size_t i = 0; i < fonts.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (fonts[i].name == fonts[j].name)
                source.Fail(spec, fmt::format("two fonts are named \"{}\"", fonts[i].name));
    if (plainFolder) {
        for (PackageAsset& font : fonts)
            out.push_back({*plainFolder + "/" + font.name, spec.version, std::move(font.bytes), true});
        return;
    }
    try {
        out.push_back({spec.name, spec.version, WritePackage(fonts)});
    } catch (const ContentError& e) {
        // The packer's message goes through Fail so that it is tied to this entry.
        source.Fail(spec, e.message());
    }
}

} // namespace tw::content
