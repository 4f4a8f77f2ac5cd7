/*
 * Checks the JSON writer on a table of single values and containers, and then checks separately
 * that numbers are written with the fewest digits that still read back exactly. The output is pure
 * ASCII, with other characters written as escapes, and maps keep the order in which they were
 * filled.
 */
#include "analytics/Json.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Level {
    int id;
};
// This operator is all that Level offers. A value of a type the writer does not know is written as
// its streamed text in quotes, as the last case shows.
std::ostream& operator<<(std::ostream& o, const Level& l) { return o << "Level " << l.id; }

struct SerializeCase {
    const char* what;
    JsonValue value;
    std::string json;
};

TEST(JsonSerializeTest, WritesEachKindOfValue) {
    // U+1F600 shows the surrogate pair: less 0x10000 it is 0xF600, whose upper part 0x3D gives
    // d83d and lower ten bits 0x200 give de00. The float 16777217 is 2^24 + 1, which a float
    // cannot hold, so 16777216 is right. The control-character text is built with a length to keep
    // its zero byte, and "a\xff" is split from "b" because the hex escape would otherwise take in
    // the b.
    const std::vector<SerializeCase> cases = {
        {"absent", JsonValue(), "null"},
        {"null pointer", nullptr, "null"},
        {"text", "plain text", "\"plain text\""},
        {"empty text", "", "\"\""},
        {"quote and backslash", "say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
        {"short escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"other control characters", std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
        {"printable edges stay", " ~/", "\" ~/\""},
        {"delete is escaped", "\x7f", R"("\u007f")"},
        {"latin", "caf\xc3\xa9", R"("caf\u00e9")"},
        {"chinese", "\xe5\x85\xb3\xe5\x8d\xa1", R"("\u5173\u5361")"},
        {"upper hex digits come out lower case", "\xef\xbf\xbd\xe2\x82\xac", R"("\ufffd\u20ac")"},
        {"outside the basic plane: a surrogate pair", "\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},
        {"invalid UTF-8",
         "a\xff"
         "b",
         R"("a\ufffdb")"},
        {"true", true, "true"},
        {"false", false, "false"},
        {"character", 'x', "\"x\""},
        {"quote character", '"', R"("\"")"},
        {"wide character", u'\u00e9', R"("\u00e9")"},
        {"int", 42, "42"},
        {"negative", -7, "-7"},
        {"short", static_cast<short>(-3), "-3"},
        {"largest unsigned", std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
        {"smallest signed", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {"double 0.1", 0.1, "0.1"},
        {"whole double", 1.0, "1"},
        {"sum needs 17 digits", 0.1 + 0.2, "0.30000000000000004"},
        {"third", 1.0 / 3.0, "0.3333333333333333"},
        {"large", 1e20, "1e+20"},
        {"small", 1.5e-7, "1.5e-07"},
        {"negative zero", -0.0, "-0"},
        {"float 0.1 as a float", 0.1f, "0.1"},
        {"float beyond its precision", 16777217.0f, "16777216"},
        {"long double", static_cast<long double>(2.5), "2.5"},
        {"not a number", std::nan(""), "null"},
        {"infinity", std::numeric_limits<double>::infinity(), "null"},
        {"empty list", JsonList{}, "[]"},
        {"list", JsonList{1, "a", JsonValue(), true}, R"([1,"a",null,true])"},
        {"empty map", JsonMap{}, "{}"},
        {"map keeps its order", JsonMap{{"b", 1}, {"a", 2}, {"c", "x"}}, R"({"b":1,"a":2,"c":"x"})"},
        {"keys are escaped", JsonMap{{"k\"\xc3\xa9", 0}}, R"({"k\"\u00e9":0})"},
        {"argument list", JsonList{JsonMap{{"levelid", "12"}}}, R"([{"levelid":"12"}])"},
        {"nested", JsonMap{{"a", JsonList{JsonMap{{"b", JsonList{}}}}}}, R"({"a":[{"b":[]}]})"},
        {"anything else: its text", Level{3}, "\"Level 3\""},
    };
    for (const SerializeCase& c : cases) EXPECT_EQ(Json::Serialize(c.value), c.json) << c.what;
}

TEST(JsonSerializeTest, NumbersReadBackExactlyWithTheFewestDigits) {
    // Includes the smallest and the largest positive double, where rounding errors in writing or
    // reading would show first.
    for (double v : {0.1, 123.456, 5e-324, 1.7976931348623157e308, 2.0 / 3.0, 100.0, 1234567890123456789.0}) {
        std::string text = Json::Number(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        char fewer[512];
        // Significant digits: leading zeros do not count.
        int digits = 0;
        // Counts digits before the exponent, from the first non-zero one: 123.456 has six.
        // Trailing zeros count, so 100.0 written as "100" would have three and fail below, because
        // two digits give 1e+02, which reads back as the same number.
        for (char ch : text.substr(0, text.find('e')))
            digits += (digits > 0 || (ch >= '1' && ch <= '9')) && ch != '.' && ch != '-';
        // A single digit cannot be shortened, and printf treats a precision of 0 as 1 for this
        // format.
        if (digits > 1) {
            // Writes the value with one digit less, which must read back as another number. For
            // 123.456 that is 123.46.
            std::snprintf(fewer, sizeof fewer, "%.*g", digits - 1, v);
            EXPECT_NE(std::strtod(fewer, nullptr), v) << text << " is not the shortest";
        }
    }
}

} // namespace
