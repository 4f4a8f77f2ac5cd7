/*
 * Validates a parsed text table against the source text it came from. CheckTextTable goes through
 * the records in order and throws at the first problem, using FormatStringProblem for the texts.
 * The parsed JSON gives the values, while the source text serves only to find the line to report.
 */
#include "content/TextTable.h"

#include "content/Report.h"

#include <limits>
#include <map>

namespace tw::content {

std::string FormatStringProblem(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '{' && c != '}') continue;
        if (i + 1 < text.size() && text[i + 1] == c) {
            ++i; // "{{" or "}}": one literal brace
            continue;
        }
        if (c == '}') return fmt::format("lone '}}' at character {}", i + 1);
        size_t close = text.find('}', i);
        // "Hi {0}" has its brace at index 3 and the closing one at 5, so it reports "{0}" at
        // character 4. "{}" has nothing between its braces and falls through to the lone brace
        // message.
        if (close != std::string_view::npos && close > i + 1)
            return fmt::format("placeholder \"{}\" at character {}, but screens pass no arguments",
                               text.substr(i, close - i + 1), i + 1);
        return fmt::format("lone '{{' at character {}", i + 1);
    }
    return "";
}

void CheckTextTable(const nlohmann::ordered_json& table, std::string_view source, const std::filesystem::path& file) {
    if (!table.is_array()) throw ContentError(file, 1, "a text table is an array of {\"id\": number, \"name\": text}");
    std::map<int64_t, size_t> seen; // number -> records so far, to find each record's own line
    for (size_t i = 0; i < table.size(); ++i) {
        const nlohmann::ordered_json& record = table[i];
        // A record that is not an object gets end(), so it fails the same check as a missing id.
        auto id = record.is_object() ? record.find("id") : record.end();
        bool idOk = id != record.end() && id->is_number_integer() &&
                    id->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                    id->get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!idOk) throw ContentError(file, 0, fmt::format("text [{}] needs an integer \"id\"", i));
        int64_t number = id->get<int64_t>();
        // Counts from 0: the second record with id 7 gets 1, which points LineOfMember at that
        // record and marks it as a duplicate below.
        size_t occurrence = seen[number]++;
        int line = LineOfMember(source, "id", occurrence, std::to_string(number));
        auto name = record.find("name");
        if (name == record.end() || !name->is_string())
            throw ContentError(file, line, fmt::format("text {} needs a \"name\" string", number));
        if (occurrence > 0) throw ContentError(file, line, fmt::format("text number {} is used twice", number));
        if (std::string problem = FormatStringProblem(name->get<std::string>()); !problem.empty())
            throw ContentError(file, line, fmt::format("text {}: {}", number, problem));
    }
}

} // namespace tw::content
