/*
 * Turns a folder of SVG files into one sprite atlas and appends the result to the list of built
 * resources. BuildAtlas checks the resource's members, ListSprites gathers the sources, SettingsOf
 * merges their sidecar settings, and Rasterise draws each sprite in parallel before PackAtlas lays
 * them out on a page. Sprites, settings and images are matched by index, so the sorted sprite list
 * must stay as it is once drawing begins. Bad input ends the build through a ContentError or
 * source.Fail, and the code after a Fail relies on it not returning.
 */
#include "content/Atlas.h"

#include "content/AtlasPage.h"
#include "content/KindMembers.h"
#include "content/Manifest.h"
#include "content/Package.h"
#include "content/Parallel.h"
#include "content/Report.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

constexpr const char* kSidecar = "sprites.json";
// Enough to cover the widest soft shadow edge a bilinear or mipmapped sample can reach.
constexpr int kBleedPasses = 8;

// The name is the file's stem. It must be unique within an atlas, because settings are looked up
// by it.
struct SpriteSource {
    std::string name;
    fs::path svg;
};

// An empty member means "not given", which lets one sidecar override another member by member.
// Border and size are in pixels before "scale" is applied.
struct SpriteSettings {
    std::optional<std::array<double, 4>> border;
    std::optional<std::array<double, 2>> pivot;
    std::optional<std::array<double, 2>> size;
};

// Reads a list of exactly N numbers, both limits included: for a pivot [0, 1] passes, while [0,
// 1.5] and [0.5] throw. The file and line serve only the message.
template <size_t N>
std::array<double, N> NumberList(const nlohmann::ordered_json& value, const fs::path& file, int line,
                                 const std::string& what, double min, double max) {
    if (!value.is_array() || value.size() != N)
        throw ContentError(file, line, fmt::format("{} must be a list of {} numbers", what, N));
    std::array<double, N> out{};
    for (size_t i = 0; i < N; ++i) {
        if (!value[i].is_number() || value[i].get<double>() < min || value[i].get<double>() > max)
            throw ContentError(file, line, fmt::format("{} must hold numbers from {} to {}", what, min, max));
        out[i] = value[i].get<double>();
    }
    return out;
}

// How messages name the atlas: its resource, or the folder of a plain one.
std::string AtlasLabel(const ResourceSpec& spec, std::string_view folder) {
    return spec.name.empty() ? fmt::format("the atlas of {}", folder) : fmt::format("the atlas \"{}\"", spec.name);
}

// Joins the folder's own SVGs with those listed in "include" and returns them sorted by name,
// without duplicates and never empty.
std::vector<SpriteSource> ListSprites(const ResourceSpec& spec, const ContentSource& source, const fs::path& dir,
                                      const std::string& label) {
    std::vector<SpriteSource> sprites;
    // The iterator does not descend into subfolders, and the extension is compared exactly, so
    // "icon.SVG" is not picked up as a sprite.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            sprites.push_back({entry.path().stem().string(), entry.path()});
    source.Scan(dir, fmt::format("{} takes only *.svg and {} from this folder", label, kSidecar));
    if (auto include = spec.json->find("include"); include != spec.json->end()) {
        if (!include->is_array()) source.Fail(spec, "\"include\" must be a list of SVG paths");
        for (const nlohmann::ordered_json& item : *include) {
            if (!item.is_string()) source.Fail(spec, "\"include\" must be a list of SVG paths");
            fs::path svg = source.Resolve(spec, item.get<std::string>());
            if (svg.extension() != ".svg")
                source.Fail(spec, fmt::format("included \"{}\" is no .svg", item.get<std::string>()));
            sprites.push_back({svg.stem().string(), svg});
        }
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It also puts equal
    // names side by side, which is why comparing neighbours below finds every duplicate, such as
    // a/logo.svg and b/logo.svg, or an included file that already lies in the folder.
    std::sort(sprites.begin(), sprites.end(),
              [](const SpriteSource& a, const SpriteSource& b) { return a.name < b.name; });
    for (size_t i = 1; i < sprites.size(); ++i)
        if (sprites[i].name == sprites[i - 1].name)
            source.Fail(spec, fmt::format("two sprites are named \"{}\": {} and {}", sprites[i].name,
                                          sprites[i - 1].svg.string(), sprites[i].svg.string()));
    // Checked after the includes, so a folder without any SVG is accepted when "include" names at
    // least one.
    if (sprites.empty()) source.Fail(spec, fmt::format("no *.svg sprites in {}", dir.string()));
    std::error_code ec;
    // Sidecars are taken along with the sprites because their settings shape the atlas too. The
    // error code keeps a failed lookup from throwing.
    for (const SpriteSource& sprite : sprites) {
        source.Take(sprite.svg);
        if (fs::path sidecar = sprite.svg.parent_path() / kSidecar; fs::is_regular_file(sidecar, ec))
            source.Take(sidecar);
    }
    return sprites;
}

// The settings in `dir`/sprites.json by sprite name. `known` (when given) lists the names it may set.
std::map<std::string, SpriteSettings> ReadSidecar(const fs::path& dir, const std::vector<SpriteSource>* known) {
    std::map<std::string, SpriteSettings> settings;
    fs::path file = dir / kSidecar;
    std::error_code ec;
    // A folder without a sidecar is normal and gives no settings.
    if (!fs::is_regular_file(file, ec)) return settings;
    std::string text = ReadFileText(file);
    nlohmann::ordered_json doc = ParseJsonSource(text, file);
    if (!doc.is_object()) throw ContentError(file, 1, "must be an object of sprite name -> settings");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The line of the sprite's own entry. Errors in its members are reported there as well.
        int line = LineOfMember(text, it.key());
        // Catches misspelt sprite names. For the folder of an included sprite `known` is null,
        // since its sidecar may well describe sprites that this atlas does not use.
        if (known &&
            std::none_of(known->begin(), known->end(), [&](const SpriteSource& s) { return s.name == it.key(); }))
            throw ContentError(file, line, fmt::format("no sprite \"{}\" in this atlas", it.key()));
        if (!it->is_object()) throw ContentError(file, line, fmt::format("\"{}\" must be an object", it.key()));
        SpriteSettings& s = settings[it.key()];
        for (auto m = it->begin(); m != it->end(); ++m) {
            std::string what = fmt::format("\"{}\" of \"{}\"", m.key(), it.key());
            // The limits apply to the values as written, before scaling. A pivot is a fraction of
            // the sprite, and a size is at least 1.
            if (m.key() == "border")
                s.border = NumberList<4>(*m, file, line, what, 0, 8192);
            else if (m.key() == "pivot")
                s.pivot = NumberList<2>(*m, file, line, what, 0, 1);
            else if (m.key() == "size")
                s.size = NumberList<2>(*m, file, line, what, 1, 8192);
            else
                throw ContentError(file, line, fmt::format("unknown member {} (known: border, pivot, size)", what));
        }
    }
    return settings;
}

// An included sprite keeps the settings its own folder gives it; the atlas folder's sidecar may override each.
std::map<std::string, SpriteSettings> SettingsOf(const fs::path& dir, const std::vector<SpriteSource>& sprites) {
    std::map<std::string, SpriteSettings> settings;
    // Keeps each foreign folder's sidecar, so it is read and parsed once however many sprites come
    // from there.
    std::map<fs::path, std::map<std::string, SpriteSettings>> foreign;
    for (const SpriteSource& sprite : sprites) {
        fs::path home = sprite.svg.parent_path();
        // Compares the folders themselves rather than their spelling, so another path to the atlas
        // folder still counts as the atlas folder. Its sidecar is read below, with the name check.
        if (fs::equivalent(home, dir)) continue;
        auto it = foreign.find(home);
        if (it == foreign.end()) it = foreign.emplace(home, ReadSidecar(home, nullptr)).first;
        if (auto own = it->second.find(sprite.name); own != it->second.end()) settings[sprite.name] = own->second;
    }
    // Comes last so that the atlas folder wins, one member at a time: if a sprite's home gives
    // border and pivot and this sidecar only a pivot, the border from home stays.
    for (auto& [name, given] : ReadSidecar(dir, &sprites)) {
        SpriteSettings& s = settings[name];
        if (given.border) s.border = given.border;
        if (given.pivot) s.pivot = given.pivot;
        if (given.size) s.size = given.size;
    }
    return settings;
}

// Draws one sprite at its final size. An explicit "size" wins over the SVG's own, which is then
// not read, so an SVG without width and height works as long as it has a "size".
AtlasSprite Rasterise(const SpriteSource& sprite, const SpriteSettings& settings, double scale) {
    std::array<double, 2> size{};
    if (settings.size) {
        size = *settings.size;
    } else {
        PixelSize intended = SvgPixelSize(ReadFileText(sprite.svg));
        if (intended.width <= 0 || intended.height <= 0)
            throw ContentError(sprite.svg, 1,
                               fmt::format("give the root <svg> a width and height in px, or \"{}\" a \"size\" in {}",
                                           sprite.name, kSidecar));
        size = {static_cast<double>(intended.width), static_cast<double>(intended.height)};
    }
    // Rounds to whole pixels but never below 1: a side of 3 at scale 0.125 gives 0.375, rounds to
    // 0 and becomes 1. An empty image would leave the packer no edge pixel to repeat.
    int w = std::max(1, static_cast<int>(std::lround(size[0] * scale)));
    int h = std::max(1, static_cast<int>(std::lround(size[1] * scale)));
    // The pivot is passed on unscaled because it is a fraction. The border is filled in below,
    // once it has been checked.
    AtlasSprite out{sprite.name, RasteriseSvg(sprite.svg, w, h), std::nullopt, settings.pivot};
    // Must come before packing, which copies the edge pixels into the padding as they are.
    BleedColourIntoTransparency(out.image, kBleedPasses);
    if (settings.border) {
        std::array<int, 4> border{};
        // Each side is rounded on its own, so the check below uses the rounded values. Borders of
        // 5 and 5 on a width of 10 fit as written, but at scale 0.5 they become 3 and 3 on a width
        // of 5, and the sprite is refused.
        for (int i = 0; i < 4; ++i) border[i] = static_cast<int>(std::lround((*settings.border)[i] * scale));
        if (border[0] + border[2] > w || border[1] + border[3] > h)
            throw ContentError(sprite.svg, 0,
                               fmt::format("nine-slice border [{}, {}, {}, {}] does not fit the {}x{} sprite",
                                           border[0], border[1], border[2], border[3], w, h));
        out.border = border;
    }
    return out;
}

// One sprite a line: small enough to read and to diff.
std::string AtlasText(const nlohmann::ordered_json& atlas) {
    // The outer braces are written by hand to control the line breaks, and dump() does the quoting
    // and escaping. The last sprite gets no comma, as JSON allows none there.
    std::string text = "{\"page\": " + atlas["page"].dump() + ",\n \"sprites\": [\n";
    const nlohmann::ordered_json& sprites = atlas["sprites"];
    for (size_t i = 0; i < sprites.size(); ++i)
        text += "  " + sprites[i].dump() + (i + 1 < sprites.size() ? ",\n" : "\n");
    return text + "]}\n";
}

} // namespace

std::string AtlasNameOf(std::string_view resourceName) {
    // The folders are cut off first, so a dot in one of them does no harm: "v1.2/main" gives
    // "main". Only the last dot ends the name: "a.b.sa" gives "a.b".
    size_t slash = resourceName.rfind('/');
    std::string_view file = slash == std::string_view::npos ? resourceName : resourceName.substr(slash + 1);
    return std::string(file.substr(0, file.rfind('.')));
}

// Appends either one package or two plain files to `out`. Nothing is appended until packing and
// encoding have succeeded.
void BuildAtlas(const ResourceSpec& spec, const ContentSource& source, std::vector<BuiltResource>& out) {
    std::optional<std::string> plainFolder = PlainOutFolder(spec, source);
    std::string folder = source.String(spec, "sprites");
    // The name is checked before it is joined to the root, because joining an absolute path would
    // replace the root altogether.
    if (std::string why = UnsafeNameReason(folder); !why.empty())
        source.Fail(
            spec, fmt::format("sprites \"{}\" is not a folder inside the content folder: {}", Printable(folder), why));
    fs::path dir = source.root() / fs::path(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) source.Fail(spec, fmt::format("sprites folder \"{}\" does not exist", folder));

    int page = IntegerMember(spec, source, "page", 2048, 64, 8192);
    // A power of two shares no bit with the number below it: 2048 & 2047 is 0, while 3000 & 2999
    // is not. PackAtlas doubles its widths from 64, so it would never try any other value exactly.
    if ((page & (page - 1)) != 0) source.Fail(spec, fmt::format("\"page\" {} must be a power of two", page));
    double scale = NumberMember(spec, source, "scale", 1.0, 0.0625, 8.0);

    std::string atlasName;
    if (plainFolder) {
        std::optional<std::string> given = source.OptionalString(spec, "atlas");
        // Without "atlas" the last part of the folder is used: "art/splash" gives "splash".
        atlasName = given ? *given : fs::path(folder).filename().string();
    } else {
        if (spec.json->contains("atlas"))
            source.Fail(spec, "\"atlas\" names plain files; a package's atlas is named after it");
        atlasName = AtlasNameOf(spec.name);
        // Only a dot after the last slash counts, so "reboot.v2/ui" is refused. Without a slash
        // rfind gives npos, and adding 1 wraps it to 0, so the whole name is searched.
        if (spec.name.find('.', spec.name.rfind('/') + 1) == std::string::npos)
            source.Fail(spec, "the resource name needs an extension (.sa): the atlas is named by what comes before it");
    }
    // Also catches a resource named only by its extension: "ui/.sa" leaves an empty atlas name.
    if (atlasName.empty() || !UnsafeNameReason(atlasName).empty() || atlasName.find('/') != std::string::npos)
        source.Fail(spec, fmt::format("atlas name \"{}\" must be a plain file name", Printable(atlasName)));

    std::vector<SpriteSource> sprites = ListSprites(spec, source, dir, AtlasLabel(spec, folder));
    std::map<std::string, SpriteSettings> settings = SettingsOf(dir, sprites);
    // Pointers into the map stay valid while [] adds entries for sprites without settings. All of
    // that happens here, before the parallel part, so the workers only read.
    std::vector<const SpriteSettings*> settingsOf;
    for (const SpriteSource& sprite : sprites) settingsOf.push_back(&settings[sprite.name]);
    // Each sprite is drawn by its own rasteriser process; they run side by side.
    std::vector<AtlasSprite> rasters(sprites.size());
    // Each call writes only its own slot of a vector that already has its full size, so no lock is
    // needed and the order of completion does not matter.
    ForEachInParallel(sprites.size(), [&](size_t i) {
        const SpriteSource& sprite = sprites[i];
        rasters[i] = Rasterise(sprite, *settingsOf[i], scale);
        const Image& image = rasters[i].image;
        int padded = 2 * kAtlasPadding;
        // Checked here, where the sprite's file can be named. With 2 pixels of padding on each
        // side, a 2044 pixel side just fits a 2048 page and 2045 does not.
        if (image.width + padded > page || image.height + padded > page)
            throw ContentError(sprite.svg, 0,
                               fmt::format("sprite \"{}\" is {}x{} pixels ({}x{} with padding), larger than one {}x{} "
                                           "page of {}: make it smaller or raise \"page\"",
                                           sprite.name, image.width, image.height, image.width + padded,
                                           image.height + padded, page, page, AtlasLabel(spec, folder)));
    });

    std::string pageName = atlasName + ".png";
    PackedAtlas atlas;
    try {
        atlas = PackAtlas(std::move(rasters), page, pageName);
    } catch (const ContentError& e) {
        // The packer knows nothing of the resource, so its error is raised again with the spec.
        source.Fail(spec, e.message());
    }
    std::string json = AtlasText(atlas.json);
    Bytes jsonBytes(json.begin(), json.end());
    Bytes png = EncodePng(atlas.page);
    if (plainFolder) {
        // The final true marks the file as plain, which keeps it out of the manifest.
        out.push_back({*plainFolder + "/" + atlasName + ".atlas", spec.version, std::move(jsonBytes), true});
        out.push_back({*plainFolder + "/" + pageName, spec.version, std::move(png), true});
        return;
    }
    try {
        out.push_back({spec.name, spec.version,
                       WritePackage({{atlasName + ".atlas", std::move(jsonBytes)}, {pageName, std::move(png)}})});
    } catch (const ContentError& e) {
        source.Fail(spec, e.message());
    }
}

} // namespace tw::content
