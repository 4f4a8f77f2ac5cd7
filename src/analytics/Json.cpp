/*
 * Turns a JsonValue tree into one JSON string. Serialize starts a Writer on an empty string; the
 * variant visit picks the overload for the stored type, and lists and maps visit their children
 * with the same Writer, so all output lands in that one string. Texts and map keys pass through
 * Quote, which decodes UTF-8 one code point at a time and escapes each, while floating-point
 * numbers go through the search in shortest.
 */
#include "analytics/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void appendUnit(std::string& out, unsigned unit) {
    static const char* hex = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

void appendCodePoint(std::string& out, char32_t cp) {
    switch (cp) {
    case U'"': out += "\\\""; return;
    case U'\\': out += "\\\\"; return;
    case U'\b': out += "\\b"; return;
    case U'\t': out += "\\t"; return;
    case U'\n': out += "\\n"; return;
    case U'\f': out += "\\f"; return;
    case U'\r': out += "\\r"; return;
    default: break;
    }
    if (cp >= 32 && cp <= 126) {
        out += static_cast<char>(cp);
    } else if (cp >= 0x10000 && cp <= 0x10FFFF) {
        char32_t v = cp - 0x10000;
        appendUnit(out, 0xD800 + (v >> 10));
        appendUnit(out, 0xDC00 + (v & 0x3FF));
    } else {
        appendUnit(out, cp > 0x10FFFF ? 0xFFFD : cp);
    }
}

// Next code point of UTF-8 text; a byte that does not start a well-formed sequence reads as U+FFFD.
char32_t decode(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A stray continuation byte or a sequence cut off by the end of the text uses up one byte, so
    // the caller's loop still advances.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence is read again: C3 41
            // gives U+FFFD, then A.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest code point allowed per length, indexed by len; C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    i += len;
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
    return cp;
}

// Tries rising precision until the text reads back equal; 100 stops at one digit as 1e+02. The
// reader must match T: 0.1f equals 0.1 only when parsed as a float.
template <class T> std::string shortest(T value, int maxDigits, T (*read)(const char*, char**)) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (read(buf, nullptr) == value) break;
    }
    return buf;
}

float readFloat(const char* s, char** end) { return std::strtof(s, end); }
double readDouble(const char* s, char** end) { return std::strtod(s, end); }

struct Writer {
    std::string& out;
    void operator()(std::monostate) const { out += "null"; }
    void operator()(bool v) const { out += v ? "true" : "false"; }
    void operator()(char32_t v) const {
        out += '"';
        appendCodePoint(out, v);
        out += '"';
    }
    void operator()(const std::string& v) const { out += Json::Quote(v); }
    void operator()(int64_t v) const { out += std::to_string(v); }
    void operator()(uint64_t v) const { out += std::to_string(v); }
    void operator()(float v) const { out += Json::Number(v); }
    void operator()(double v) const { out += Json::Number(v); }
    void operator()(const JsonList& list) const {
        out += '[';
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            std::visit(*this, list[i].storage());
        }
        out += ']';
    }
    void operator()(const JsonMap& map) const {
        out += '{';
        // Keys are not compared, so duplicates are all written.
        for (size_t i = 0; i < map.size(); ++i) {
            if (i) out += ',';
            out += Json::Quote(map[i].first);
            out += ':';
            std::visit(*this, map[i].second.storage());
        }
        out += '}';
    }
    void operator()(const JsonValue::Other& v) const { out += Json::Quote(v.text); }
};

} // namespace

std::string Json::Serialize(const JsonValue& value) {
    std::string out;
    std::visit(Writer{out}, value.storage());
    return out;
}

std::string Json::Quote(const std::string& text) {
    std::string out = "\"";
    // No increment here: decode moves i past what it read.
    for (size_t i = 0; i < text.size();) appendCodePoint(out, decode(text, i));
    out += '"';
    return out;
}

// 17 significant digits always identify a double, and 9 a float, so the search ends with an exact
// match.
std::string Json::Number(double value) { return shortest<double>(value, 17, readDouble); }
std::string Json::Number(float value) { return shortest<float>(value, 9, readFloat); }
