#include "platform/json/Json.h"

#include <cctype>

namespace tw {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {
// Copying, writing and walking a document recurse once per level, so a deeper one could end the process on
// a stack overflow. No document of ours comes near this; one that goes beyond is refused before parsing.
constexpr int kMaxDepth = 256;
} // namespace

// Brackets outside strings: for any text that parses, this is the document's real depth.
void CheckJsonNesting(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                throw JsonError("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

Json ParseJson(std::string_view text) {
    CheckJsonNesting(text);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw JsonError(e.what());
    }
}

OrderedJson ParseOrderedJson(std::string_view text) {
    CheckJsonNesting(text);
    try {
        return OrderedJson::parse(text.begin(), text.end());
    } catch (const OrderedJson::exception& e) {
        throw JsonError(e.what());
    }
}

std::string WriteJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string WriteJson(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

} // namespace tw
