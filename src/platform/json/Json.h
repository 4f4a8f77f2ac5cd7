// JSON helpers on nlohmann-json: case-insensitive member lookup, typed records read by member name
// (case-insensitive, unknown members ignored, absent members keep their defaults) and compact writing.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tw {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The member whose name matches `key` ignoring case (an exact match wins); nullptr if none.
template <class J> const J* FindMember(const J& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto exact = object.find(std::string(key));
    if (exact != object.end()) return &*exact;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsIgnoreCase(it.key(), key)) return &it.value();
    return nullptr;
}

// Throws JsonError for a document nested deeper than 256 levels, for parsers of our own and of libraries.
void CheckJsonNesting(std::string_view text);
// Parses text; throws JsonError with the parser's message, or for a document nested deeper than 256 levels.
Json ParseJson(std::string_view text);
OrderedJson ParseOrderedJson(std::string_view text);
// Compact text, members in the object's order.
std::string WriteJson(const Json& value);
std::string WriteJson(const OrderedJson& value);

// A typed record declares its members once:
//   template <> struct tw::JsonRecord<LevelXML> {
//       static constexpr auto fields = std::make_tuple(tw::JsonField("id", &LevelXML::id), ...);
//   };
template <class T> struct JsonRecord;

template <class C, class M> struct JsonFieldDef {
    const char* name;
    M C::*member;
};
template <class C, class M> constexpr JsonFieldDef<C, M> JsonField(const char* name, M C::*member) {
    return {name, member};
}

template <class T, class = void> struct IsJsonRecord : std::false_type {};
template <class T> struct IsJsonRecord<T, std::void_t<decltype(JsonRecord<T>::fields)>> : std::true_type {};

template <class T, class J> void ReadJsonValue(const J& j, T& out);

template <class T, class J> void ReadJsonRecord(const J& j, T& out) {
    if (!j.is_object()) throw JsonError("expected an object, got " + std::string(j.type_name()));
    std::apply(
        [&](auto&... field) {
            (
                [&] {
                    if (const J* m = FindMember(j, field.name)) ReadJsonValue(*m, out.*(field.member));
                }(),
                ...);
        },
        JsonRecord<T>::fields);
}

template <class T, class J> void ReadJsonValue(const J& j, T& out) {
    if constexpr (IsJsonRecord<T>::value) {
        ReadJsonRecord(j, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throw JsonError("expected a boolean, got " + std::string(j.type_name()));
        out = j.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) throw JsonError("expected an integer, got " + std::string(j.type_name()));
        auto v = j.template get<long long>();
        if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
            v > static_cast<long long>(std::numeric_limits<T>::max()))
            throw JsonError("integer out of range: " + std::to_string(v));
        out = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) throw JsonError("expected a number, got " + std::string(j.type_name()));
        out = j.template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_null())
            out.clear();
        else if (!j.is_string())
            throw JsonError("expected a string, got " + std::string(j.type_name()));
        else
            out = j.template get<std::string>();
    } else if constexpr (std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec4>) {
        constexpr int n = T::length();
        static const char* names[] = {"x", "y", "z", "w"};
        if (j.is_array()) {
            if (static_cast<int>(j.size()) < n) throw JsonError("vector needs " + std::to_string(n) + " numbers");
            for (int i = 0; i < n; ++i) ReadJsonValue(j[i], out[i]);
        } else if (j.is_object()) {
            for (int i = 0; i < n; ++i)
                if (const J* m = FindMember(j, names[i])) ReadJsonValue(*m, out[i]);
        } else {
            throw JsonError("expected a vector, got " + std::string(j.type_name()));
        }
    } else if constexpr (requires {
                             typename T::value_type;
                             out.push_back(std::declval<typename T::value_type>());
                         }) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) throw JsonError("expected an array, got " + std::string(j.type_name()));
        out.clear();
        for (auto& e : j) {
            typename T::value_type v{};
            ReadJsonValue(e, v);
            out.push_back(std::move(v));
        }
    } else {
        static_assert(sizeof(T) == 0, "no JSON reader for this type");
    }
}

// Reads a whole document into a typed value (record, list, vector, number...).
template <class T, class J> T ReadJson(const J& j) {
    T out{};
    ReadJsonValue(j, out);
    return out;
}

// Writes a record with its members in declaration order.
template <class T> OrderedJson WriteJsonRecord(const T& value);

template <class T> OrderedJson WriteJsonValue(const T& v) {
    if constexpr (IsJsonRecord<T>::value) {
        return WriteJsonRecord(v);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return OrderedJson{{"x", v.x}, {"y", v.y}, {"z", v.z}};
    } else if constexpr (requires {
                             typename T::value_type;
                             v.begin();
                         } &&
                         !std::is_same_v<T, std::string>) {
        OrderedJson a = OrderedJson::array();
        for (auto& e : v) a.push_back(WriteJsonValue(e));
        return a;
    } else {
        return OrderedJson(v);
    }
}

template <class T> OrderedJson WriteJsonRecord(const T& value) {
    OrderedJson o = OrderedJson::object();
    std::apply([&](auto&... field) { ((o[field.name] = WriteJsonValue(value.*(field.member))), ...); },
               JsonRecord<T>::fields);
    return o;
}

} // namespace tw
