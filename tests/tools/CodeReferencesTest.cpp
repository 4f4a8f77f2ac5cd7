// Keeps content/code-references.txt in step with the game's code: every literal text number, clip, sprite and
// boot file that src/ asks for must be listed with the file that uses it, and every listed use must still be there.
#include "content/CodeReferences.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteFile;

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Literal {
    // Half-open range: begin is the opening quote, or the R of a raw string, and end is one past
    // the closing quote.
    size_t begin, end; // of the whole token in the source
    // Text between the quotes. In an ordinary string a backslash is dropped and the character
    // after it kept, so \" gives a quote but \n gives the letter n.
    std::string value;
};

struct Lexed {
    // Has the same length as the source, so offsets and line numbers hold for both. String
    // literals are left in place, which is why searches in it must check whether a hit lies inside
    // one.
    std::string code;              // the source with its comments blanked out, lines kept
    std::vector<Literal> literals; // string literals (raw ones too) in order
};

// Walks the text once and consumes each comment, character or string as a whole, so a // inside a
// string starts no comment and a quote inside a comment starts no string. Raw strings are tested
// before ordinary ones, since their backslashes and inner quotes have no special meaning.
Lexed Lex(const std::string& text) {
    Lexed lexed{text, {}};
    std::vector<Literal>& out = lexed.literals;
    // Overwrites with spaces instead of erasing, and keeps line breaks, so that later offsets
    // still give the right line. The limit on the range lets callers pass npos for a comment that
    // runs to the end of the text.
    auto blank = [&](size_t from, size_t to) {
        for (size_t j = from; j < std::min(to, text.size()); ++j)
            if (lexed.code[j] != '\n') lexed.code[j] = ' ';
    };
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            size_t end = text.find('\n', i);
            blank(i, end);
            if (end == std::string::npos) break;
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            blank(i, end == std::string::npos ? end : end + 2);
            if (end == std::string::npos) break;
            i = end + 2;
        } else if (text[i] == '\'') {
            // Character literals are skipped so that '"' does not open a string. The escape step
            // keeps '\'' from ending early.
            for (++i; i < text.size() && text[i] != '\''; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (text.compare(i, 2, "R\"") == 0 && (i == 0 || !IsIdentifierChar(text[i - 1]))) {
            size_t open = text.find('(', i + 2);
            if (open == std::string::npos) break;
            // Rebuilds the terminator from the delimiter between the quote and the parenthesis.
            // For R"x(a)x" the parenthesis is at 3, the delimiter is x, the terminator )x" is
            // found at 5, the value is a and the token spans 0 to 8.
            std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            size_t end = text.find(close, open);
            if (end == std::string::npos) break;
            out.push_back({i, end + close.size(), text.substr(open + 1, end - open - 1)});
            i = end + close.size();
        } else if (text[i] == '"') {
            std::string value;
            size_t begin = i;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i];
            }
            // The increment steps over the closing quote and supplies the end offset at once;
            // braces evaluate their items left to right, so begin is unaffected.
            out.push_back({begin, ++i, value});
        } else {
            ++i;
        }
    }
    return lexed;
}

// One request for one piece of content. A call that names two texts or sprites gives two of these
// with the same line and call.
struct Use {
    ReferenceKind kind;
    std::string name;
    std::string file; // below src/
    int line;
    std::string call; // as written, for the message
};

// Counts the line breaks before the offset, so the first line is 1. It works on the blanked code
// because blanking keeps line breaks.
int LineAt(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The calls the code asks the content through, with their literal arguments.
std::vector<Use> UsesIn(const std::string& source, const std::string& file) {
    // Works in two passes. The first takes literals that start with "reboot/" wherever they stand;
    // the second finds calls by function name and reads the literals between their parentheses.
    // Arguments held in variables yield nothing here, which ListProblems allows for with fonts and
    // files.
    std::vector<Use> uses;
    Lexed lexed = Lex(source);
    const std::string& text = lexed.code;
    const std::vector<Literal>& literals = lexed.literals;
    auto inLiteral = [&](size_t at) {
        return std::any_of(literals.begin(), literals.end(),
                           [&](const Literal& l) { return at >= l.begin && at < l.end; });
    };
    for (const Literal& l : literals) {
        std::string name = l.value;
        if (name.rfind("reboot/", 0) != 0) continue;
        // The language slot is filled with "en", so a literal ending in lang/{0}.jsn is recorded
        // as lang/en.jsn, the name under which the file can be listed.
        if (size_t field = name.find("{0}"); field != std::string::npos) name.replace(field, 3, "en");
        uses.push_back({ReferenceKind::File, name, file, LineAt(text, l.begin), "\"" + l.value + "\""});
    }
    for (const char* function : {"GetLang", "playSound", "SetSpriteToImage", "GetSprite", "packaged"}) {
        std::string opening = std::string(function) + "(";
        for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
            // Skips a longer identifier that merely ends in the function's name, and a call that
            // is only mentioned inside a string.
            if ((at > 0 && IsIdentifierChar(text[at - 1])) || inLiteral(at)) continue;
            // The search for the closing parenthesis starts on the opening one, which raises the
            // depth to 1; nested calls raise it further, and the scan stops when it is back at 0.
            size_t open = at + opening.size() - 1, close = open;
            for (int depth = 0; close < text.size(); ++close) {
                if (auto l = std::find_if(literals.begin(), literals.end(),
                                          [&](const Literal& x) { return x.begin == close; });
                    l != literals.end()) {
                    // Jumps to the last character of the literal and lets the loop step past it,
                    // so a parenthesis inside a string does not count.
                    close = l->end - 1;
                    continue;
                }
                if (text[close] == '(') ++depth;
                if (text[close] == ')' && --depth == 0) break;
            }
            std::string call = text.substr(at, close + 1 - at);
            int line = LineAt(text, at);
            std::vector<std::string> strings;
            for (const Literal& l : literals)
                if (l.begin > open && l.end <= close) strings.push_back(l.value);
            std::string name = function;
            if (name == "GetLang") {
                // Collects each number in the argument, so GetLang(won ? 1047 : 1041) gives two
                // uses. A digit that follows an identifier character, as in level2, belongs to a
                // name and is passed over. Looking at i - 1 is valid because i starts after the
                // parenthesis.
                for (size_t i = open + 1; i < close; ++i) {
                    if (!std::isdigit(static_cast<unsigned char>(text[i])) || IsIdentifierChar(text[i - 1]) ||
                        inLiteral(i))
                        continue;
                    size_t end = i;
                    while (end < close && IsIdentifierChar(text[end])) ++end;
                    uses.push_back({ReferenceKind::Text, text.substr(i, end - i), file, line, call});
                    i = end;
                }
            } else if (name == "playSound") {
                for (const std::string& s : strings) uses.push_back({ReferenceKind::Clip, s, file, line, call});
            } else if (name == "packaged") {
                // Literals without a slash are not recorded as files.
                for (const std::string& s : strings)
                    if (s.find('/') != std::string::npos) uses.push_back({ReferenceKind::File, s, file, line, call});
            } else {
                // The first literal is the atlas and the later ones are sprites in it:
                // "atlas_main_compress" with "card_1" and "card_2" gives two names. With fewer
                // than two literals the loop does not run, so strings[0] is not read on an empty
                // list.
                for (size_t i = 1; i < strings.size(); ++i)
                    uses.push_back({ReferenceKind::Sprite, strings[0] + "/" + strings[i], file, line, call});
            }
        }
    }
    return uses;
}

// The set keeps the names sorted and unique, so a suggested line comes out the same whatever order
// the files were read in.
std::string Joined(const std::set<std::string>& files) {
    std::string out;
    for (const std::string& f : files) out += (out.empty() ? "" : " ") + f;
    return out;
}

// Every disagreement between the list and the code below `src`, as a message that says what to change.
std::vector<std::string> ListProblems(const fs::path& src, const fs::path& listFile) {
    std::vector<CodeReference> listed = ParseCodeReferences(ReadText(listFile), listFile);
    // Points into `listed`, which must stay unchanged while this map is in use. The parser refuses
    // a name listed twice, so no entry hides another.
    std::map<std::pair<ReferenceKind, std::string>, const CodeReference*> byName;
    for (const CodeReference& r : listed) byName[{r.kind, r.name}] = &r;

    // Filled for the whole tree before anything is reported, so that a suggested line can name
    // every file that uses the reference and one edit is enough.
    std::map<std::pair<ReferenceKind, std::string>, std::set<std::string>> usedIn;
    std::vector<Use> uses;
    std::map<std::string, std::vector<std::string>> literalsByFile;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        // Generic form uses forward slashes on each platform, as the list does.
        std::string file = fs::relative(entry.path(), src).generic_string();
        std::string text = ReadText(entry.path());
        for (const Literal& l : Lex(text).literals) literalsByFile[file].push_back(l.value);
        for (Use& use : UsesIn(text, file)) {
            // Must come before the move in the next line, which may leave the name empty.
            usedIn[{use.kind, use.name}].insert(file);
            uses.push_back(std::move(use));
        }
    }

    std::vector<std::string> problems;
    std::set<std::pair<ReferenceKind, std::string>> reported;
    for (const Use& use : uses) {
        auto key = std::make_pair(use.kind, use.name);
        auto it = byName.find(key);
        bool listedHere =
            it != byName.end() && std::count(it->second->usedIn.begin(), it->second->usedIn.end(), use.file);
        // A use that is already listed does not mark its key as reported, so a later use in an
        // unlisted file still gets its message. After that first message the key stays quiet,
        // because the suggested line already covers the other files.
        if (listedHere || !reported.insert(key).second) continue;
        std::set<std::string> files = usedIn[key];
        // Files already listed are kept in the suggestion even if they no longer use the
        // reference; the second loop reports those separately.
        if (it != byName.end()) files.insert(it->second->usedIn.begin(), it->second->usedIn.end());
        std::string entry = fmt::format("{} {} {}", ReferenceKindName(use.kind), use.name, Joined(files));
        problems.push_back(
            it == byName.end()
                ? fmt::format("src/{}:{}: {} asks for {} {}, which {} does not list; add the line \"{}\"", use.file,
                              use.line, use.call, ReferenceKindName(use.kind), use.name, listFile.filename().string(),
                              entry)
                : fmt::format("src/{}:{}: {} asks for {} {}, but {}:{} does not name src/{}; make that line \"{}\"",
                              use.file, use.line, use.call, ReferenceKindName(use.kind), use.name,
                              listFile.filename().string(), it->second->line, use.file, entry));
    }
    for (const CodeReference& r : listed) {
        for (const std::string& file : r.usedIn) {
            // The opposite direction: each file named in the list must still yield the same
            // reference. A missing key creates an empty set, which does no harm now that the first
            // loop is done.
            if (usedIn[{r.kind, r.name}].count(file)) continue;
            // Fonts and the splash files are named through variables; their literal still has to be there.
            std::string base = r.name.substr(r.name.rfind('/') + 1);
            const std::vector<std::string>& literals = literalsByFile[file];
            // Accepts a literal that merely contains the file's base name, and only for fonts and
            // files. Texts, clips and sprites need an actual call.
            bool named = (r.kind == ReferenceKind::Font || r.kind == ReferenceKind::File) &&
                         std::any_of(literals.begin(), literals.end(),
                                     [&](const std::string& l) { return l.find(base) != std::string::npos; });
            if (!named)
                problems.push_back(fmt::format("{}:{}: {} {} is listed as used in src/{}, which no longer asks for it",
                                               listFile.filename().string(), r.line, ReferenceKindName(r.kind), r.name,
                                               file));
        }
    }
    return problems;
}

fs::path RepositorySources() { return testing::RepositoryContent().parent_path() / "src"; }

TEST(CodeReferences, TheListNamesEveryLiteralUseInTheGamesCode) {
    fs::path list = testing::RepositoryContent() / std::string(kCodeReferencesFile);
    std::vector<std::string> problems = ListProblems(RepositorySources(), list);
    std::string all;
    // Joins the messages so that one failing run shows the complete list of edits.
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// Covers both directions on a small tree. Text 1047 and clip win are unlisted, 1041 is listed for
// another file only, and the button entry names a file that is not written. Both card sprites
// match the list and must produce no message, nor may the 1099 in the comment.
TEST(CodeReferences, ANewUseOrAStaleEntryIsNamedWithWhereItIs) {
    TempDir dir;
    fs::path src = fs::path(dir.path()) / "src", list = fs::path(dir.path()) / "code-references.txt";
    WriteFile(src / "ui/UIDone.cpp", "void UIDone::Show() {\n"
                                     "    // GetLang(1099) in a comment asks for nothing\n"
                                     "    txtTitle->text = Language::GetLang(won ? 1047 : 1041);\n"
                                     "    SoundManager::inst->playSound(\"win\", 1);\n"
                                     "}\n");
    WriteFile(src / "ui/UIHome.cpp", "void UIHome::Show() { txtStart->text = Language::GetLang(1041); }\n");
    WriteFile(src / "ui/UIMapOne.cpp", "void F() { AtlasManager::inst->SetSpriteToImage(img, \"atlas_main_compress\", "
                                       "on ? \"card_1\" : \"card_2\"); }\n");
    WriteFile(list, "text 1041 ui/UIHome.cpp\n"
                    "sprite atlas_main_compress/card_1 ui/UIMapOne.cpp\n"
                    "sprite atlas_main_compress/card_2 ui/UIMapOne.cpp\n"
                    "clip button ui/UISetting.cpp\n");

    std::vector<std::string> problems = ListProblems(src, list);
    // Compared as a set because a directory walk has no guaranteed order, which decides the order
    // of the messages.
    std::set<std::string> got(problems.begin(), problems.end());
    EXPECT_EQ(got, (std::set<std::string>{
                       "src/ui/UIDone.cpp:3: GetLang(won ? 1047 : 1041) asks for text 1047, which "
                       "code-references.txt does not list; add the line \"text 1047 ui/UIDone.cpp\"",
                       "src/ui/UIDone.cpp:3: GetLang(won ? 1047 : 1041) asks for text 1041, but code-references.txt:1 "
                       "does not name src/ui/UIDone.cpp; make that line \"text 1041 ui/UIDone.cpp ui/UIHome.cpp\"",
                       "src/ui/UIDone.cpp:4: playSound(\"win\", 1) asks for clip win, which code-references.txt does "
                       "not list; add the line \"clip win ui/UIDone.cpp\"",
                       "code-references.txt:4: clip button is listed as used in src/ui/UISetting.cpp, which no longer "
                       "asks for it",
                   }));
}

// Each list has one bad line, and the message must begin with its number. In the last case the
// comment counts as a line, and the second clip entry is refused although it names a different
// file.
TEST(CodeReferences, AMalformedListIsRefusedAtItsLine) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"text 1041 ui/UIHome.cpp\nsound star ui/X.cpp\n", "list.txt:2: unknown kind \"sound\""},
        {"text Play ui/UIHome.cpp\n", "list.txt:1: text \"Play\" is not a text number"},
        {"sprite card_1 ui/UIMapOne.cpp\n", "list.txt:1: sprite \"card_1\" is not \"atlas/sprite\""},
        {"clip button\n", "list.txt:1: clip button needs the files below src/ that use it"},
        {"# comment\nclip button a.cpp\nclip button b.cpp\n", "list.txt:3: clip button is listed twice"},
    };
    for (const Case& c : cases) {
        try {
            ParseCodeReferences(c.text, "list.txt");
            // Reached only when the parser raised nothing; without it an accepted bad list would
            // pass unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

} // namespace
} // namespace tw::content
