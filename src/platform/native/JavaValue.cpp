/*
 * Implements the checked reads of boxed Java values and their rendering as text for logs. The
 * typed reads share one helper that compares the stored type with the wanted one and throws
 * JavaError on a mismatch, while the optional string and object reads accept null first.
 */
#include "platform/native/JavaValue.h"

#include <fmt/format.h>

namespace tw {

const char* JavaValue::KindName(Kind kind) {
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    case Kind::Int: return "int";
    case Kind::Long: return "long";
    case Kind::Float: return "float";
    case Kind::Double: return "double";
    case Kind::String: return "string";
    case Kind::Object: return "object";
    }
    return "?";
}

namespace {
// Matches the exact stored type and converts nothing: asLong on an int 5 throws "expected a long
// result, got int". The names come from kind(), which casts the variant's index, so Kind and
// Storage must list their types in the same order.
template <class T> const T& expect(const auto& storage, JavaValue::Kind want, JavaValue::Kind have) {
    if (const T* v = std::get_if<T>(&storage)) return *v;
    throw JavaError(std::string("expected a ") + JavaValue::KindName(want) + " result, got " +
                    JavaValue::KindName(have));
}
// Whole numbers keep a ".0", as Java prints them, so that a double never reads like an int.
std::string javaNumber(std::string text) {
    // "2" becomes "2.0", while "1.5" and "1e+20" stay. The "n" in the set leaves "inf" and "nan"
    // alone.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

} // namespace

bool JavaValue::asBool() const { return expect<bool>(v_, Kind::Bool, kind()); }
int32_t JavaValue::asInt() const { return expect<int32_t>(v_, Kind::Int, kind()); }
int64_t JavaValue::asLong() const { return expect<int64_t>(v_, Kind::Long, kind()); }
float JavaValue::asFloat() const { return expect<float>(v_, Kind::Float, kind()); }
double JavaValue::asDouble() const { return expect<double>(v_, Kind::Double, kind()); }
// The reference points into this value, so it must not be kept after the value is changed or
// destroyed.
const std::string& JavaValue::asString() const { return expect<std::string>(v_, Kind::String, kind()); }

std::optional<std::string> JavaValue::asOptionalString() const {
    if (isNull()) return std::nullopt;
    return asString();
}

// A null check comes first because boxing an empty handle stores Null, not Object; this turns it
// back into an empty handle.
JavaObject JavaValue::asObject() const {
    if (isNull()) return {};
    return expect<JavaObject>(v_, Kind::Object, kind());
}

std::string JavaValue::describe() const {
    switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return asBool() ? "true" : "false";
    case Kind::Int: return std::to_string(asInt());
    case Kind::Long: return std::to_string(asLong()) + "L";
    // The suffix is added after the ".0", so 2 reads "2.0f" and differs from the double "2.0".
    case Kind::Float: return javaNumber(fmt::format("{}", asFloat())) + "f";
    case Kind::Double: return javaNumber(fmt::format("{}", asDouble()));
    // Quotes inside the text aren't escaped, so the result is for reading, not parsing.
    case Kind::String: return "\"" + asString() + "\"";
    case Kind::Object: return "<" + std::get<JavaObject>(v_).describe() + ">";
    }
    return "?";
}

} // namespace tw
