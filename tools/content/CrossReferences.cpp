/*
 * Checks that the sprites, fonts, clips, files and text numbers named by templates and by the code
 * reference list exist in the finished build. CatalogueOf gathers the defined names, Checker
 * answers for a single reference, and TemplateWalk and CheckCodeReferences feed it references and
 * append to one shared problem list. Unresolved references are thrown together at the end, so one
 * run shows them all. A source or list that can't be parsed still throws at once.
 */
#include "content/CrossReferences.h"

#include "content/CodeReferences.h"
#include "content/Package.h"
#include "content/Report.h"

#include <algorithm>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string StemOf(std::string_view file) { return fs::path(std::string(file)).stem().string(); }

// Levenshtein distance with a single row: after round i, row[j] is the cost of turning the first i
// characters of a into the first j of b. For "ab" and "b" the row goes from [0, 1] to [1, 1] to
// [2, 1], so the distance is 1.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous round's row[j - 1], which the inner loop has already overwritten by
        // the time it is needed; `above` saves the next one.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean "x"?)" for the closest name a typo away, else " (known: a, b, c)" for a short list, else "".
template <typename Names> std::string Hint(std::string_view name, const Names& known) {
    std::string best;
    // One more than the largest distance accepted, because the test below is strict. Names of up
    // to 11 characters allow 2 edits, a 12-character name allows 3.
    size_t bestDistance = std::max<size_t>(2, name.size() / 4) + 1;
    std::string list;
    for (const std::string& candidate : known) {
        // Compared in lower case, so a name that is wrong only in its case has distance 0 and is
        // suggested. On a tie the earlier candidate stays.
        size_t distance = EditDistance(Lower(std::string(name)), Lower(candidate));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
        list += (list.empty() ? "" : ", ") + candidate;
    }
    if (!best.empty()) return fmt::format(" (did you mean \"{}\"?)", best);
    if (known.size() <= 8) return fmt::format(" (known: {})", list.empty() ? "none" : list);
    return "";
}

// Numbers are kept as decimal text, the way std::to_string writes them, and match by exact
// spelling: 7 is found as "7" but not as "007".
struct TextTable {
    std::string source;
    std::set<std::string> numbers;
};

// What the built content defines, named the way the game looks it up.
struct Catalogue {
    // Atlas file stem -> names of its sprites.
    std::map<std::string, std::set<std::string>> atlases;
    std::map<std::string, std::string> fonts; // lower-case file stem -> file stem
    // File stems with their case kept, so clips match case-sensitively, unlike fonts.
    std::set<std::string> clips;
    std::vector<TextTable> texts;
    std::set<std::string> files; // resource names and plain files

    // `bytes` matters only for an atlas; fonts and clips are known by their entry name alone, so a
    // caller may pass empty bytes for them.
    void AddAsset(std::string_view entry, const Bytes& bytes) {
        std::optional<AssetKind> kind = AssetKindOf(entry);
        if (kind == AssetKind::Font) fonts.emplace(Lower(StemOf(entry)), StemOf(entry));
        if (kind == AssetKind::Audio) clips.insert(StemOf(entry));
        if (kind != AssetKind::Atlas) return;
        // The atlas is entered before its JSON is looked at, so an unreadable one is still known
        // by name and its sprites are what is reported missing. Atlases with the same stem pool
        // their sprites.
        std::set<std::string>& sprites = atlases[StemOf(entry)];
        // An atlas the game could not read defines no sprite; its own load reports why.
        nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) return;
        for (const nlohmann::json& sprite : doc["sprites"])
            if (sprite.is_object() && sprite.contains("name") && sprite["name"].is_string())
                sprites.insert(sprite["name"].get<std::string>());
    }
};

bool IsZip(const Bytes& bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
}

Catalogue CatalogueOf(const ContentSource& source, const ContentBuild& build) {
    Catalogue catalogue;
    for (const BuiltResource& r : build.resources) {
        catalogue.files.insert(r.name);
        // A plain resource is itself the asset, so its own file name is used; a package
        // contributes the entries inside it. Anything else counts only as a file.
        if (r.plain) {
            catalogue.AddAsset(fs::path(r.name).filename().string(), r.bytes);
        } else if (IsZip(r.bytes)) {
            // Only an atlas is read for what it holds; the rest count by name, so a maze is not unpacked.
            const std::vector<PackageEntry> entries = ReadPackageEntries(r.bytes);
            const bool holdsAtlas = std::any_of(entries.begin(), entries.end(), [](const PackageEntry& e) {
                return AssetKindOf(e.name) == AssetKind::Atlas;
            });
            if (holdsAtlas) {
                for (const PackageAsset& asset : ReadPackageAssets(r.bytes))
                    catalogue.AddAsset(asset.name, asset.bytes);
            } else {
                for (const PackageEntry& entry : entries) catalogue.AddAsset(entry.name, {});
            }
        }
    }
    for (const ResourceSpec& spec : source.resources()) {
        // Only a datafile marked "check": "texts" is a text table; an entry without "check" yields
        // nullopt and is passed over. The numbers are read from the source file, not from the
        // built bytes, and each record must have an integer "id".
        if (spec.kind != "datafile" || source.OptionalString(spec, "check") != std::optional<std::string>("texts"))
            continue;
        std::string relative = source.String(spec, "source");
        TextTable table{relative, {}};
        for (const nlohmann::ordered_json& record : source.ReadJson(spec, relative, nullptr))
            table.numbers.insert(std::to_string(record["id"].get<int64_t>()));
        catalogue.texts.push_back(std::move(table));
    }
    return catalogue;
}

class Checker {
public:
    explicit Checker(const Catalogue& catalogue) : catalogue_(catalogue) {}

    // Empty when the reference resolves; otherwise what is wrong.
    std::string Sprite(const std::string& ref) const {
        size_t slash = ref.find('/');
        // The split is at the first slash, so "a/b/c" means sprite "b/c" of atlas "a". "/b" and
        // "a/" are refused because one half is empty.
        if (slash == std::string::npos || slash == 0 || slash + 1 == ref.size())
            return fmt::format("sprite \"{}\" is not \"atlas/sprite\"", ref);
        std::string atlas = ref.substr(0, slash), sprite = ref.substr(slash + 1);
        auto it = catalogue_.atlases.find(atlas);
        if (it == catalogue_.atlases.end()) {
            std::vector<std::string> names;
            for (const auto& [name, sprites] : catalogue_.atlases) names.push_back(name);
            return fmt::format("sprite \"{}\": no atlas \"{}\" is built{}", ref, atlas, Hint(atlas, names));
        }
        if (it->second.count(sprite)) return "";
        return fmt::format("sprite \"{}\" is not in the atlas \"{}\"{}", ref, atlas, Hint(sprite, it->second));
    }

    std::string Font(const std::string& name) const {
        // The map's keys are lower case, so the name has to be lowered too. The hint is built from
        // the original stems, to show names as they are spelled in the content.
        if (catalogue_.fonts.count(Lower(name))) return "";
        std::vector<std::string> names;
        for (const auto& [lower, stem] : catalogue_.fonts) names.push_back(stem);
        return fmt::format("font \"{}\" is in no font package{}", name, Hint(name, names));
    }

    std::string Clip(const std::string& name) const {
        if (catalogue_.clips.count(name)) return "";
        return fmt::format("sound clip \"{}\" is in no sound package{}", name, Hint(name, catalogue_.clips));
    }

    std::string File(const std::string& name) const {
        if (catalogue_.files.count(name)) return "";
        return fmt::format("\"{}\" is no resource or file that the build writes", name);
    }

    // Every text table must hold the number.
    std::vector<std::string> Text(const std::string& number) const {
        // Without this case the loop below would have nothing to check and any number would pass.
        if (catalogue_.texts.empty())
            return {fmt::format("text {}: no text table is built (a datafile with \"check\": \"texts\")", number)};
        std::vector<std::string> problems;
        for (const TextTable& table : catalogue_.texts)
            if (!table.numbers.count(number))
                problems.push_back(fmt::format("text {} is not in {}", number, table.source));
        return problems;
    }

private:
    // Only a reference, so the catalogue must outlive the checker.
    const Catalogue& catalogue_;
};

// The template and scene sources that the build packs or copies, relative to the content folder.
std::vector<std::string> TemplateSources(const ContentSource& source) {
    std::vector<std::string> files;
    for (const ResourceSpec& spec : source.resources()) {
        if (spec.kind == "copy") {
            std::string relative = source.String(spec, "source");
            std::string ext = Lower(fs::path(relative).extension().string());
            if (ext == ".tpl" || ext == ".scene") files.push_back(relative);
        } else if (spec.kind == "package") {
            for (const nlohmann::ordered_json& item : source.Array(spec, "assets")) {
                std::string relative = item.is_string() ? item.get<std::string>() : item["source"].get<std::string>();
                // "as" gives the entry its name in the package, and that name decides whether it
                // is a template; what is collected is still the source path, since that is the
                // file to read and report on.
                std::string entry = item.is_object() && item.contains("as") ? item["as"].get<std::string>() : relative;
                if (AssetKindOf(fs::path(entry).filename().string()) == AssetKind::Template) files.push_back(relative);
            }
        }
    }
    return files;
}

// Checks one template file. Use a new object for each file, because the counts in seen_ belong to
// the text of a single file.
class TemplateWalk {
public:
    TemplateWalk(const Checker& check, fs::path file, std::vector<ContentError>& problems)
        : check_(check), file_(std::move(file)), problems_(problems) {}

    void Run() {
        // The text is kept beside the parsed document because the JSON nodes carry no positions; a
        // problem's line and column are looked up in it afterwards.
        text_ = ReadFileText(file_);
        Walk(ParseJsonSource(text_, file_));
    }

private:
    // Visits members depth first and in file order, which ordered_json preserves. The counts in
    // seen_ rely on this: the nth use met here has to be the nth one in the text. A member is
    // therefore checked before its value is entered.
    void Walk(const nlohmann::ordered_json& node) {
        if (node.is_array())
            for (const nlohmann::ordered_json& item : node) Walk(item);
        if (!node.is_object()) return;
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it->is_string()) Check(it.key(), it->get<std::string>());
            // A label's text-table number (the LangText component of a template).
            if (it.key() == "textId" && it->is_number_integer()) CheckText(it->dump());
            Walk(*it);
        }
    }

    void CheckText(const std::string& number) {
        // Counted before the early return, so uses that resolve are included. The second "textId":
        // 1041 in a file gets nth = 1.
        size_t nth = seen_[{"textId", number}]++;
        std::vector<std::string> found = check_.Text(number);
        if (found.empty()) return;
        // All problems of one number share this position, as there can be one for each text table
        // that lacks it.
        TextPosition at = PositionOfMember(text_, "textId", nth, number);
        for (const std::string& problem : found) problems_.emplace_back(file_, at.line, at.column, problem);
    }

    void Check(const std::string& key, const std::string& value) {
        std::string problem;
        if (key == "sprite")
            problem = check_.Sprite(value);
        else if (key == "font")
            problem = check_.Font(value);
        else if (key == "clip")
            problem = check_.Clip(value);
        else
            return;
        // Count every use, so that a problem points at its own line even when the same name comes again.
        std::string quoted = nlohmann::json(value).dump();
        // The value is counted in its quoted JSON form, the same form that is then searched for in
        // the text.
        size_t nth = seen_[{key, quoted}]++;
        if (problem.empty()) return;
        TextPosition at = PositionOfMember(text_, key, nth, quoted);
        problems_.emplace_back(file_, at.line, at.column, problem);
    }

    const Checker& check_;
    fs::path file_;
    std::vector<ContentError>& problems_;
    std::string text_;
    // Member name and its value as JSON text -> uses met so far.
    std::map<std::pair<std::string, std::string>, size_t> seen_;
};

void CheckCodeReferences(const ContentSource& source, const Checker& check, std::vector<ContentError>& problems) {
    fs::path file = source.root() / std::string(kCodeReferencesFile);
    std::error_code ec;
    // The list is optional: a content folder without one skips this check.
    if (!fs::is_regular_file(file, ec)) return;
    // Marks the list as used, so the build doesn't warn about it as a file that no rule took.
    source.Take(file);
    for (const CodeReference& reference : ParseCodeReferences(ReadFileText(file), file)) {
        std::string users;
        // Joins the users into one phrase, such as "src/a.cpp, src/b.cpp".
        for (const std::string& where : reference.usedIn) users += (users.empty() ? "src/" : ", src/") + where;
        std::vector<std::string> found;
        switch (reference.kind) {
        case ReferenceKind::Text: found = check.Text(reference.name); break;
        // These checks return "" for a reference that resolves, so `found` may hold one empty
        // string; the loop below filters it out.
        case ReferenceKind::Sprite: found = {check.Sprite(reference.name)}; break;
        case ReferenceKind::Clip: found = {check.Clip(reference.name)}; break;
        case ReferenceKind::Font: found = {check.Font(reference.name)}; break;
        case ReferenceKind::File: found = {check.File(reference.name)}; break;
        }
        for (const std::string& problem : found)
            if (!problem.empty())
                problems.emplace_back(file, reference.line,
                                      fmt::format("{}; the game's code uses it in {}", problem, users));
    }
}

} // namespace

// Needs the finished build, since the catalogue is made from the bytes of its resources. Template
// problems come first and in source order, then those of the code list, so the error's own
// position is that of the earliest one found.
void CheckReferences(const ContentSource& source, const ContentBuild& build) {
    Catalogue catalogue = CatalogueOf(source, build);
    Checker check(catalogue);
    std::vector<ContentError> problems;
    for (const std::string& relative : TemplateSources(source))
        TemplateWalk(check, source.root() / fs::path(relative), problems).Run();
    CheckCodeReferences(source, check, problems);
    if (problems.empty()) return;

    // The exception carries the first problem's position itself, so its message starts without
    // one. Each further problem gets a line of its own with its location and "error:", so three
    // problems give one exception with a three-line message.
    std::string message = problems.front().message();
    for (size_t i = 1; i < problems.size(); ++i)
        message += fmt::format("\n{}error: {}", problems[i].location(), problems[i].message());
    const ContentError& first = problems.front();
    throw ContentError(first.file(), first.line(), first.column(), message);
}

} // namespace tw::content
