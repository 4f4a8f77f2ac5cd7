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

Json ParseJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw JsonError(e.what());
    }
}

OrderedJson ParseOrderedJson(std::string_view text) {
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
