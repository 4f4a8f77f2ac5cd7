/*
 * Keeps the numbered texts of the game and fills in their arguments. ReadLangXml adds to langXML,
 * GetLang and GetLangStrict look a number up and pass its text through Format, and GetServerLang
 * expands the references in a message through GetLang. The table is shared static state, so it has
 * to be loaded before any lookup can find a text.
 */
#include "resources/Language.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string LangArg::shortestText(double value) {
    char buffer[32];
    // Tries more digits until the text reads back equal: 0.25 gives "0.2" at precision 1, which
    // differs, and "0.25" at 2. Seventeen significant digits are enough for any finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

void Language::ReadLangXml(const std::string& text) {
    auto records = tw::ReadJson<std::vector<LangJson>>(tw::ParseJson(text));
    for (auto& record : records) {
        // The table is not cleared first, so a number left from an earlier call also counts as a
        // duplicate. Records added before the throw stay in.
        if (!langXML.emplace(record.id, record.name).second)
            throw std::runtime_error("text table: the number " + std::to_string(record.id) + " is there twice");
    }
}

std::string Language::Format(const std::string& text, std::initializer_list<LangArg> args) {
    const std::vector<LangArg> values(args);
    // Does not return; the parsing below relies on that after each failed check.
    auto fail = [&](const std::string& why) {
        throw LangFormatError("Input string was not in a correct format (" + why + "): \"" + text + "\"");
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            fail("a lone '}'");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            index = index * 10 + static_cast<size_t>(text[j] - '0');
            // Capping the index keeps a long run of digits from overflowing and still fails the
            // check below: with 2 arguments, "{100}" goes 1, then 10 capped to 2, then 20 capped
            // to 2.
            if (index > values.size()) index = values.size();
            ++j;
        }
        if (j == i + 1 || j >= text.size() || text[j] != '}') fail("a '{' that does not open {k}");
        if (index >= values.size())
            fail("{" + text.substr(i + 1, j - i - 1) + "} with " + std::to_string(values.size()) + " argument(s)");
        out += values[index].text();
        // Leaves i on the closing brace, so the loop's own step moves past it.
        i = j;
    }
    return out;
}

std::string Language::GetLang(int32_t id, std::initializer_list<LangArg> args) {
    auto it = langXML.find(id);
    // An unknown number gives an empty text without looking at the arguments.
    if (it == langXML.end()) return "";
    return Format(it->second, args);
}

std::string Language::GetLangStrict(int32_t id, std::initializer_list<LangArg> args) {
    auto it = langXML.find(id);
    if (it == langXML.end()) throw std::out_of_range("text number " + std::to_string(id) + " is not in the text table");
    return Format(it->second, args);
}

std::string Language::GetServerLang(const std::string& message) {
    // Matches are taken from the message as passed in; each one is then replaced wherever it occurs in
    // the message as it stands by then.
    std::vector<std::string> matches;
    // When no closing brace follows, the search resumes one character on, so "{={=3}" still yields
    // "{=3}".
    for (size_t at = message.find("{="); at != std::string::npos; at = message.find("{=", at + 1)) {
        size_t end = at + 2;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
        if (end < message.size() && message[end] == '}') {
            matches.push_back(message.substr(at, end - at + 1));
            at = end;
        }
    }
    std::string out = message;
    for (const std::string& match : matches) {
        // Drops "{=" and "}": "{=12}" has 5 characters, so 2 are taken from position 2.
        std::string digits = match.substr(2, match.size() - 3);
        if (digits.empty()) throw std::invalid_argument("text reference \"" + match + "\" has no number");
        errno = 0;
        char* endp = nullptr;
        long long number = std::strtoll(digits.c_str(), &endp, 10);
        // ERANGE covers runs too long for long long, and the second test makes the cast to int32_t
        // lossless.
        if (errno == ERANGE || number > INT32_MAX)
            throw std::out_of_range("text reference \"" + match + "\" is out of range");
        // No arguments are passed, so a text with a placeholder such as {0} raises a
        // LangFormatError here. An unknown number makes the reference disappear.
        std::string replacement = GetLang(static_cast<int32_t>(number));
        // The search goes on behind the inserted text, so a text that contains its own reference
        // cannot keep this loop running forever.
        for (size_t pos = out.find(match); pos != std::string::npos; pos = out.find(match, pos + replacement.size()))
            out.replace(pos, match.size(), replacement);
    }
    return out;
}

bool Language::calendarMondayFirst() {
    return lang == ZH || lang == CH || lang == IT || lang == DE || lang == ES || lang == FR || lang == RU;
}
