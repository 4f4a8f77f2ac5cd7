/*
 * Walks the content folder once and sorts its regular files into two sets: candidates for a
 * warning, and files that Markdown pages link to. The verdict waits until the walk is over,
 * because a page can turn up after the picture it links to. Paths are compared as text in
 * lexically normal form, and the ordered set of candidates gives the warnings their order.
 */
#include "content/StrayFiles.h"

#include "content/Files.h"

#include <fmt/format.h>

#include <set>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

// The local files a Markdown page links to or shows: "[text](path)" and "![alt](path)".
void AddLinkedFiles(const fs::path& page, std::set<fs::path>& documentation) {
    std::string text = ReadFileText(page);
    for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
        size_t begin = at + 2;
        // Stops before an anchor, query or title: "shots/a.png#top" gives "shots/a.png", and a
        // link within the page, "#top", gives an empty target.
        size_t end = text.find_first_of(") \t\n#?", begin);
        std::string target = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (target.empty() || target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
        // Links are relative to their page, so "docs/a.md" linking "../img/b.png" yields
        // "img/b.png", the form the candidates have.
        documentation.insert((page.parent_path() / target).lexically_normal());
    }
}

} // namespace

std::vector<std::string> StrayFileWarnings(const ContentSource& source) {
    std::set<fs::path> candidates;
    std::set<fs::path> documentation;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(source.root(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.filename().string().front() == '.') {
            // Without this, skipping a hidden folder would still descend into it.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        if (path.extension() == ".md")
            AddLinkedFiles(path, documentation);
        else if (path.filename() != "CMakeLists.txt")
            candidates.insert(path.lexically_normal());
    }

    std::vector<std::string> warnings;
    for (const fs::path& file : candidates) {
        if (source.taken().count(file) || documentation.count(file)) continue;
        std::string why = "no entry of content.json names it";
        // The innermost folder that a rule lists says what it takes from there.
        for (fs::path dir = file.parent_path(); !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path()) {
            if (auto scan = source.scanned().find(dir); scan != source.scanned().end()) {
                why = scan->second;
                break;
            }
            // The root itself is looked up before the climb ends here.
            if (dir == source.root().lexically_normal()) break;
        }
        warnings.push_back(fmt::format("{}: no build rule takes this file ({})", file.string(), why));
    }
    return warnings;
}

} // namespace tw::content
