// Compact JSON for the analytics SDK: Serialize writes absent values, texts, flags, characters, numbers,
// lists and maps (in the map's own order) with no whitespace. Everything outside 32..126 in a text is
// written as \u and the UTF-16 code in four lower-case hex digits, so the output is plain ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class JsonValue;
using JsonList = std::vector<JsonValue>;
// Entries in insertion order.
using JsonMap = std::vector<std::pair<std::string, JsonValue>>;

// A value the game hands to analytics.
class JsonValue {
public:
    // A value of a type without a JSON form, kept as its text.
    struct Other {
        std::string text;
    };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(std::nullopt_t) {}
    JsonValue(bool v) : v_(v) {}
    JsonValue(char v) : v_(static_cast<char32_t>(static_cast<unsigned char>(v))) {}
    JsonValue(char16_t v) : v_(static_cast<char32_t>(v)) {}
    JsonValue(char32_t v) : v_(v) {}
    JsonValue(const char* v) : v_(v ? Storage(std::string(v)) : Storage()) {}
    JsonValue(std::string v) : v_(std::move(v)) {}
    JsonValue(const std::optional<std::string>& v) : v_(v ? Storage(*v) : Storage()) {}
    JsonValue(float v) : v_(v) {}
    JsonValue(double v) : v_(v) {}
    JsonValue(long double v) : v_(static_cast<double>(v)) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>) JsonValue(T v) {
        if constexpr (std::is_signed_v<T>)
            v_ = static_cast<int64_t>(v);
        else
            v_ = static_cast<uint64_t>(v);
    }
    JsonValue(JsonList v) : v_(std::move(v)) {}
    JsonValue(JsonMap v) : v_(std::move(v)) {}
    JsonValue(Other v) : v_(std::move(v)) {}
    // Anything else that can be written to a stream goes out as its text, quoted.
    template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<T, std::string> &&
             requires(std::ostream & o, const T& t) { o << t; }) JsonValue(const T& v) {
        std::ostringstream s;
        s << v;
        v_ = Other{s.str()};
    }

    using Storage = std::variant<std::monostate, bool, char32_t, std::string, int64_t, uint64_t, float, double,
                                 JsonList, JsonMap, Other>;
    const Storage& storage() const { return v_; }
    bool isAbsent() const { return std::holds_alternative<std::monostate>(v_); }

private:
    Storage v_;
};

class Json {
public:
    static std::string Serialize(const JsonValue& value);

    // The quoted form of a text (the rules above); invalid UTF-8 bytes become \ufffd.
    static std::string Quote(const std::string& text);
    // The shortest decimal text that reads back to the same number; null for NaN and infinities, which JSON
    // cannot hold.
    static std::string Number(double value);
    static std::string Number(float value);
};
