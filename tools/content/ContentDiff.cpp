/*
 * Explains the difference between two versions of a resource by trying readers from the most
 * specific to the most general: level model, package assets, records of a .jsn data file, and at
 * last plain byte sizes. A reader is used only if it understands both versions; otherwise the next
 * one gets its turn. The level reader digs from the package to a .glb asset, to its JSON chunk, to
 * the extras of the scene's first node. In the reports "+" marks what was added, "-" what was
 * removed and "~" what changed.
 */
#include "content/ContentDiff.h"

#include "content/DataFile.h"
#include "content/Package.h"
#include "content/Report.h"

#include <map>

namespace tw::content {

namespace {

using Json = nlohmann::ordered_json;

// Little-endian, as glTF stores its integers. The caller must make sure that four bytes exist from
// `at`.
uint32_t ReadU32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The JSON chunk of a binary glTF; nothing when the bytes are not one.
std::optional<Json> GlbJson(const Bytes& glb) {
    // A 12-byte file header and an 8-byte chunk header come before the JSON, hence 20. The chunk's
    // length is at 12 and its type at 16.
    if (glb.size() < 20 || std::string(glb.begin(), glb.begin() + 4) != "glTF") return std::nullopt;
    const uint32_t length = ReadU32(glb, 12);
    // The constant is the bytes "JSON" read as a little-endian number. The length is compared with
    // size - 20, which can't underflow after the check above, rather than adding 20 to a length
    // taken from the file, which could wrap.
    if (ReadU32(glb, 16) != 0x4E4F534A || length > glb.size() - 20) return std::nullopt;
    // With exceptions turned off, broken JSON comes back as a discarded value.
    Json doc = Json::parse(glb.begin() + 20, glb.begin() + 20 + length, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

std::optional<std::vector<PackageAsset>> Assets(const Bytes& bytes) {
    // The ZIP signature is tested first, so other data never reaches the package reader; a package
    // it rejects with ContentError counts as no package as well.
    if (bytes.size() < 4 || std::string(bytes.begin(), bytes.begin() + 4) != "PK\x03\x04") return std::nullopt;
    try {
        return ReadPackageAssets(bytes);
    } catch (const ContentError&) {
        return std::nullopt;
    }
}

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Dumping as JSON escapes quotes and line breaks, which keeps a title on one line of the report.
std::string Quoted(const std::string& text) { return Json(text).dump(); }

std::string DescribeLevelChange(const LevelModelInfo& a, const LevelModelInfo& b) {
    std::string out;
    if (a.title != b.title) out += fmt::format("    title {} -> {}\n", Quoted(a.title), Quoted(b.title));
    if (a.theme != b.theme) out += fmt::format("    theme {} -> {}\n", a.theme, b.theme);
    // Equal grids end the report here, so two levels that differ only in other data, such as the
    // mesh, give an empty text.
    if (a.rows == b.rows) return out;
    out += "    grid:\n";
    // Rows are paired by index, not aligned. Putting X on top of the rows A, B gives "- A, + X",
    // then "- B, + A", then "+ B". Unchanged rows are printed too, so the whole grid stays
    // visible.
    for (size_t i = 0; i < std::max(a.rows.size(), b.rows.size()); ++i) {
        const std::string* before = i < a.rows.size() ? &a.rows[i] : nullptr;
        const std::string* after = i < b.rows.size() ? &b.rows[i] : nullptr;
        if (before && after && *before == *after) {
            out += fmt::format("        {}\n", *before);
            continue;
        }
        if (before) out += fmt::format("      - {}\n", *before);
        if (after) out += fmt::format("      + {}\n", *after);
    }
    return out;
}

// Records of a JSON array by their "id"; nothing when some element has no integer id.
std::optional<std::map<int64_t, Json>> ById(const Json& doc) {
    if (!doc.is_array()) return std::nullopt;
    std::map<int64_t, Json> out;
    for (const Json& e : doc) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) return std::nullopt;
        // A repeated id keeps its last record, and the map makes later listings run in ascending
        // id order.
        out[e["id"].get<int64_t>()] = e;
    }
    return out;
}

// A text table record is {"id", "name"}: shown as its string; any other record member by member.
std::string DescribeRecordChange(int64_t id, const Json& a, const Json& b) {
    if (a.size() == 2 && b.size() == 2 && a.contains("name") && b.contains("name"))
        return fmt::format("    ~ {}: {} -> {}\n", id, a["name"].dump(), b["name"].dump());
    std::string out;
    // Added and changed members come first, in the new record's order; the second loop adds those
    // that only the old record has.
    for (auto it = b.begin(); it != b.end(); ++it) {
        auto old = a.find(it.key());
        if (old == a.end())
            out += fmt::format("    ~ {} {}: (none) -> {}\n", id, it.key(), it.value().dump());
        else if (*old != it.value())
            out += fmt::format("    ~ {} {}: {} -> {}\n", id, it.key(), old->dump(), it.value().dump());
    }
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key())) out += fmt::format("    ~ {} {}: {} -> (none)\n", id, it.key(), it.value().dump());
    return out;
}

std::string Shown(const Json& record) {
    if (record.size() == 2 && record.contains("name")) return record["name"].dump();
    return record.dump();
}

std::string DescribeDataChange(const Json& a, const Json& b) {
    // Both sides need integer ids to be matched up, otherwise only the fact of a difference is
    // reported. Matching by id means that reordering the records alone shows nothing.
    auto before = ById(a), after = ById(b);
    if (!before || !after) return "    the JSON differs\n";
    std::string out;
    for (const auto& [id, record] : *after) {
        auto old = before->find(id);
        if (old == before->end())
            out += fmt::format("    + {}: {}\n", id, Shown(record));
        else if (old->second != record)
            out += DescribeRecordChange(id, old->second, record);
    }
    for (const auto& [id, record] : *before)
        if (!after->count(id)) out += fmt::format("    - {}: {}\n", id, Shown(record));
    return out;
}

std::map<std::string, std::string> SpriteSizes(const Bytes& atlasText) {
    std::map<std::string, std::string> out;
    Json doc = Json::parse(atlasText.begin(), atlasText.end(), nullptr, false);
    if (doc.is_discarded() || !doc.contains("sprites") || !doc["sprites"].is_array()) return out;
    for (const Json& s : doc["sprites"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) continue;
        // The last two of four rect elements are the size: [8, 0, 64, 32] becomes "64x32". Any
        // other shape becomes "?", so the sprite still takes part in the comparison by name.
        const Json rect = s.value("rect", Json::array());
        out[s["name"].get<std::string>()] =
            rect.is_array() && rect.size() == 4 ? fmt::format("{}x{}", rect[2].dump(), rect[3].dump()) : "?";
    }
    return out;
}

std::string DescribePackageChange(const std::vector<PackageAsset>& a, const std::vector<PackageAsset>& b) {
    std::string out;
    auto find = [](const std::vector<PackageAsset>& in, const std::string& name) -> const PackageAsset* {
        for (const PackageAsset& e : in)
            if (e.name == name) return &e;
        return nullptr;
    };
    for (const PackageAsset& e : b) {
        const PackageAsset* old = find(a, e.name);
        // Atlases are compared by sprite names and sizes only, so a sprite that merely moved
        // within its atlas is not listed. Other assets are compared byte for byte.
        if (!old) {
            out += fmt::format("    + asset {} ({} bytes)\n", e.name, e.bytes.size());
        } else if (EndsWith(e.name, ".atlas")) {
            const auto before = SpriteSizes(old->bytes), after = SpriteSizes(e.bytes);
            for (const auto& [name, size] : after) {
                auto was = before.find(name);
                if (was == before.end())
                    out += fmt::format("    + sprite {} {}\n", name, size);
                else if (was->second != size)
                    out += fmt::format("    ~ sprite {} {} -> {}\n", name, was->second, size);
            }
            for (const auto& [name, size] : before)
                if (!after.count(name)) out += fmt::format("    - sprite {} {}\n", name, size);
        } else if (old->bytes != e.bytes) {
            out += fmt::format("    ~ asset {} ({} -> {} bytes)\n", e.name, old->bytes.size(), e.bytes.size());
        }
    }
    for (const PackageAsset& e : a)
        if (!find(b, e.name)) out += fmt::format("    - asset {}\n", e.name);
    return out;
}

} // namespace

// Looks at the .glb assets in package order and returns the first that carries a grid. One that
// lacks an expected part is skipped, so an ordinary model next to the level does no harm.
std::optional<LevelModelInfo> ReadLevelModel(const Bytes& package) {
    auto assets = Assets(package);
    if (!assets) return std::nullopt;
    for (const PackageAsset& asset : *assets) {
        if (!EndsWith(asset.name, ".glb")) continue;
        std::optional<Json> doc = GlbJson(asset.bytes);
        if (!doc || !doc->contains("scenes") || !(*doc)["scenes"].is_array() || (*doc)["scenes"].empty()) continue;
        // "scene" is the index of the default scene; 0 stands in when the member is absent.
        const Json& scene = (*doc)["scenes"][doc->value("scene", 0)];
        if (!scene.contains("nodes") || scene["nodes"].empty() || !scene["nodes"][0].is_number_integer()) continue;
        const size_t root = scene["nodes"][0].get<size_t>();
        if (!(*doc)["nodes"].is_array() || root >= (*doc)["nodes"].size()) continue;
        const Json extras = (*doc)["nodes"][root].value("extras", Json::object());
        if (!extras.is_object() || !extras.contains("grid") || !extras["grid"].is_array()) continue;
        LevelModelInfo info;
        info.model = asset.name;
        info.title = extras.value("title", "");
        info.theme = extras.value("theme", "");
        // Elements of the grid that are not strings are left out.
        for (const Json& row : extras["grid"])
            if (row.is_string()) info.rows.push_back(row.get<std::string>());
        return info;
    }
    return std::nullopt;
}

std::string DescribeLevelModel(const LevelModelInfo& level) {
    std::string out =
        fmt::format("level model {}: title {}, theme {}\n", level.model, Quoted(level.title), level.theme);
    for (const std::string& row : level.rows) out += fmt::format("    {}\n", row);
    return out;
}

std::string DescribeContentChange(const std::string& name, const Bytes& before, const Bytes& after) {
    if (before == after) return "";
    // Both sides must be levels; when only one is, the packages are compared asset by asset below.
    if (auto a = ReadLevelModel(before), b = ReadLevelModel(after); a && b) return DescribeLevelChange(*a, *b);
    if (auto a = Assets(before), b = Assets(after); a && b) return DescribePackageChange(*a, *b);
    if (EndsWith(name, ".jsn")) {
        // If either side fails to decode or parse, the exception is dropped and the size
        // comparison below answers instead.
        try {
            Json a = Json::parse(DecodeDataFile(before)), b = Json::parse(DecodeDataFile(after));
            return DescribeDataChange(a, b);
        } catch (const std::exception&) {}
    }
    if (before.size() == after.size()) return fmt::format("    other bytes of the same size ({})\n", after.size());
    return fmt::format("    {} -> {} bytes\n", before.size(), after.size());
}

} // namespace tw::content
