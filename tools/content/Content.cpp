/*
 * Loads content.json in the constructor, checks it entry by entry, and then gives the kind
 * builders typed access to an entry's members and to the source files it names. The constructor
 * throws at the first problem, so a finished object holds only entries of a known kind with known
 * members. Source reads go through Resolve, which checks the path and records the file as taken.
 * Those records are mutable, so the const readers can add to them.
 */
#include "content/Content.h"

#include "content/Kinds.h"
#include "content/Manifest.h"
#include "content/Report.h"

#include <algorithm>
#include <limits>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

constexpr std::string_view kCommonKeys[] = {"name", "kind", "version"};

// An unsigned value too big for int64_t converts to a negative one and fails the lower bound.
// 2147483647 passes, 2147483648 does not, and 1.0 is refused because it is a float.
bool IsPositiveInt32(const nlohmann::ordered_json& v) {
    return v.is_number_integer() && v.get<int64_t>() >= 1 && v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
}

} // namespace

// file_ is built from root_, not from the moved-from parameter; this works because root_ is
// declared first in the class.
ContentSource::ContentSource(fs::path root) : root_(std::move(root)), file_(root_ / "content.json") {
    text_ = ReadFileText(file_);
    // content.json counts as read too, or it would show up among the files that no rule took.
    Take(file_);
    doc_ = ParseJsonSource(text_, file_);
    if (!doc_.is_object()) throw ContentError(file_, 1, "content.json must be a JSON object");
    // Unknown members are errors, so a misspelled "HotProject" is reported instead of quietly
    // leaving the default of 1.
    for (auto it = doc_.begin(); it != doc_.end(); ++it)
        if (it.key() != "HotProject" && it.key() != "resources")
            throw ContentError(
                file_, LineOfMember(text_, it.key()),
                fmt::format("unknown member \"{}\" (expected \"HotProject\" and \"resources\")", it.key()));
    if (auto hot = doc_.find("HotProject"); hot != doc_.end()) {
        if (!IsPositiveInt32(*hot))
            throw ContentError(file_, LineOfMember(text_, "HotProject"), "\"HotProject\" must be a positive integer");
        hotProject_ = hot->get<int>();
    }
    auto list = doc_.find("resources");
    if (list == doc_.end() || !list->is_array())
        throw ContentError(file_, LineOfMember(text_, "resources"), "\"resources\" must be an array");

    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::ordered_json& entry = (*list)[i];
        ResourceSpec spec;
        // Points into doc_, which must therefore stay unchanged for as long as the specs are used.
        spec.json = &entry;
        // Every entry has exactly one "kind" member, so the i-th one is this entry's.
        spec.line = LineOfMember(text_, "kind", i);
        if (!entry.is_object()) throw ContentError(file_, spec.line, fmt::format("resources[{}] must be an object", i));
        auto kind = entry.find("kind");
        if (kind == entry.end() || !kind->is_string())
            throw ContentError(file_, spec.line, fmt::format("resources[{}] needs a \"kind\" string", i));
        spec.kind = kind->get<std::string>();
        const KindDef* def = FindKind(spec.kind);
        if (!def)
            throw ContentError(
                file_, spec.line,
                fmt::format("resources[{}]: unknown kind \"{}\" (known: {})", i, spec.kind, KindNames()));
        // A name is optional for kinds that don't need one, but when given it is checked for every
        // kind.
        if (auto name = entry.find("name"); name != entry.end()) {
            if (!name->is_string()) Fail(spec, "\"name\" must be a string");
            spec.name = name->get<std::string>();
            if (std::string why = UnsafeNameReason(spec.name); !why.empty())
                Fail(spec, fmt::format("unsafe resource name: {}", why));
        } else if (def->needsName) {
            Fail(spec, "needs a \"name\"");
        }
        if (auto version = entry.find("version"); version != entry.end()) {
            if (!IsPositiveInt32(*version)) Fail(spec, "\"version\" must be a positive integer");
            spec.version = version->get<int>();
        }
        // Allowed members are the common ones plus those the kind's definition lists.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            bool known = std::find(std::begin(kCommonKeys), std::end(kCommonKeys), it.key()) != std::end(kCommonKeys) ||
                         std::find(def->keys.begin(), def->keys.end(), it.key()) != def->keys.end();
            if (!known) Fail(spec, fmt::format("unknown member \"{}\" for kind \"{}\"", it.key(), spec.kind));
        }
        resources_.push_back(std::move(spec));
    }
}

// The name passes through Printable because it may be the very name that was just refused; an
// entry without one is called by its kind.
void ContentSource::Fail(const ResourceSpec& spec, std::string_view message) const {
    std::string who =
        spec.name.empty() ? fmt::format("{} resource", spec.kind) : fmt::format("\"{}\"", Printable(spec.name));
    throw ContentError(file_, spec.line, fmt::format("{}: {}", who, message));
}

// A mistyped member has already thrown in OptionalString, so only a missing one fails here.
std::string ContentSource::String(const ResourceSpec& spec, const char* key) const {
    std::optional<std::string> value = OptionalString(spec, key);
    if (!value) Fail(spec, fmt::format("needs a \"{}\" string", key));
    return *value;
}

std::optional<std::string> ContentSource::OptionalString(const ResourceSpec& spec, const char* key) const {
    auto it = spec.json->find(key);
    if (it == spec.json->end()) return std::nullopt;
    if (!it->is_string()) Fail(spec, fmt::format("\"{}\" must be a string", key));
    return it->get<std::string>();
}

// The result refers into doc_ and lives as long as this object. Fail does not return, so the
// dereference is reached only with an array.
const nlohmann::ordered_json& ContentSource::Array(const ResourceSpec& spec, const char* key) const {
    auto it = spec.json->find(key);
    if (it == spec.json->end() || !it->is_array()) Fail(spec, fmt::format("needs a \"{}\" array", key));
    return *it;
}

fs::path ContentSource::Resolve(const ResourceSpec& spec, std::string_view relative) const {
    // This must come before the join: with std::filesystem, appending an absolute path replaces
    // root_ altogether.
    if (std::string why = UnsafeNameReason(relative); !why.empty())
        Fail(spec, fmt::format("source \"{}\" is not a path inside the content folder: {}", Printable(relative), why));
    fs::path path = root_ / fs::path(std::string(relative));
    std::error_code ec;
    // With the error_code overload, a path that can't be examined is reported at the entry like a
    // missing file, instead of throwing a filesystem error.
    if (!fs::is_regular_file(path, ec)) Fail(spec, fmt::format("source \"{}\" does not exist", relative));
    Take(path);
    return path;
}

Bytes ContentSource::ReadBytes(const ResourceSpec& spec, std::string_view relative) const {
    return ReadFileBytes(Resolve(spec, relative));
}

// `text` may be null, and it is filled only after parsing has succeeded.
nlohmann::ordered_json ContentSource::ReadJson(const ResourceSpec& spec, std::string_view relative,
                                               std::string* text) const {
    fs::path path = Resolve(spec, relative);
    std::string source = ReadFileText(path);
    nlohmann::ordered_json doc = ParseJsonSource(source, path);
    if (text) *text = std::move(source);
    return doc;
}

// Normalising makes "a/./b" and "a/b" one entry; it works on the text of the path and doesn't
// touch the disk.
void ContentSource::Take(const fs::path& file) const { taken_.insert(file.lexically_normal()); }

void ContentSource::Scan(const fs::path& dir, std::string whatItTakes) const {
    // emplace keeps the first description when a folder is announced twice.
    scanned_.emplace(dir.lexically_normal(), std::move(whatItTakes));
}

} // namespace tw::content
