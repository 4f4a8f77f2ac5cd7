/*
 * Turns the text of a reference list into records, one for each line that still has words after
 * its comment is cut off, and maps kinds to and from their spelled names through one shared table.
 * Parsing is a single pass that splits a line on whitespace and checks it before keeping it. The
 * first bad line throws with its number, so a caller gets the whole list or nothing.
 */
#include "content/CodeReferences.h"

#include "content/Report.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace tw::content {

namespace {

// Both lookups below scan this table, so a new kind needs a row here; the "known:" list in the
// parser's message is spelled out separately and has to grow with it.
constexpr std::pair<ReferenceKind, std::string_view> kKindNames[] = {
    {ReferenceKind::Text, "text"}, {ReferenceKind::Sprite, "sprite"}, {ReferenceKind::Clip, "clip"},
    {ReferenceKind::Font, "font"}, {ReferenceKind::File, "file"},
};

// Takes an optional minus and one to nine digits, which fits a 32-bit integer: "-12" passes, while
// "", "-" and ten digits do not.
bool IsTextNumber(std::string_view name) {
    size_t digits = name.size() > 1 && name[0] == '-' ? 1 : 0;
    return name.size() > digits && name.size() - digits <= 9 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(digits), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string_view ReferenceKindName(ReferenceKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "?";
}

std::optional<ReferenceKind> ReferenceKindNamed(std::string_view name) {
    for (const auto& [kind, n] : kKindNames)
        if (n == name) return kind;
    return std::nullopt;
}

std::vector<CodeReference> ParseCodeReferences(std::string_view text, const std::filesystem::path& file) {
    std::vector<CodeReference> references;
    // Keyed by kind and name together, so a clip and a font may share a name.
    std::set<std::pair<ReferenceKind, std::string>> seen;
    std::istringstream lines{std::string(text)};
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Without a "#", find gives npos and substr keeps the whole line.
        std::istringstream words(raw.substr(0, raw.find('#')));
        std::string kindName;
        if (!(words >> kindName)) continue;
        std::optional<ReferenceKind> kind = ReferenceKindNamed(kindName);
        if (!kind)
            throw ContentError(file, number,
                               fmt::format("unknown kind \"{}\" (known: text, sprite, clip, font, file)", kindName));
        CodeReference reference{*kind, {}, {}, number};
        if (!(words >> reference.name)) throw ContentError(file, number, fmt::format("{} needs a name", kindName));
        for (std::string where; words >> where;) reference.usedIn.push_back(where);
        if (reference.usedIn.empty())
            throw ContentError(file, number,
                               fmt::format("{} {} needs the files below src/ that use it", kindName, reference.name));
        if (*kind == ReferenceKind::Text && !IsTextNumber(reference.name))
            throw ContentError(file, number, fmt::format("text \"{}\" is not a text number", reference.name));
        if (*kind == ReferenceKind::Sprite && reference.name.find('/') == std::string::npos)
            throw ContentError(file, number, fmt::format("sprite \"{}\" is not \"atlas/sprite\"", reference.name));
        if (!seen.emplace(*kind, reference.name).second)
            throw ContentError(file, number, fmt::format("{} {} is listed twice", kindName, reference.name));
        references.push_back(std::move(reference));
    }
    return references;
}

} // namespace tw::content
