/*
 * Reads and writes structs through tables of field names and member pointers, then checks how deep
 * a document may nest. Record holds a Point, which holds vectors, so one pass through ReadJson or
 * WriteJsonRecord covers nested records and lists too. Type mismatches, broken text and excessive
 * depth all surface as JsonError.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

namespace {

struct Point {
    glm::vec3 at{0.f};
    std::vector<glm::vec3> path;
};
// The defaults of `id` and `model` differ from plain zero values, so a test can tell an absent
// member from one that was read as empty.
struct Record {
    int id = -1;
    std::string model = "default";
    bool flag = false;
    float weight = 0.f;
    Point point;
    std::vector<int> list;
};

} // namespace

// The specialisations can't stand inside the unnamed namespace, and must come before the first
// ReadJson or WriteJsonRecord that uses them; hence the namespace is closed here and reopened
// below.
template <> struct tw::JsonRecord<Point> {
    static constexpr auto fields =
        std::make_tuple(tw::JsonField("at", &Point::at), tw::JsonField("path", &Point::path));
};
// The order of this tuple is the order of members in written JSON, so rearranging it changes the
// output.
template <> struct tw::JsonRecord<Record> {
    static constexpr auto fields =
        std::make_tuple(tw::JsonField("id", &Record::id), tw::JsonField("model", &Record::model),
                        tw::JsonField("flag", &Record::flag), tw::JsonField("weight", &Record::weight),
                        tw::JsonField("point", &Record::point), tw::JsonField("list", &Record::list));
};

namespace {

TEST(JsonRecordTest, MembersMatchIgnoringCaseUnknownOnesAreIgnoredAbsentOnesKeepDefaults) {
    // `At` has no z, which stays at 0, and vectors are accepted both as objects and as arrays of
    // three numbers.
    auto r = tw::ReadJson<Record>(tw::ParseJson(
        R"({"ID": 7, "Flag": true, "extra": [1,2], "POINT": {"At": {"X": 1, "y": 2}, "path": [[1,2,3]]}, "list": [3,1]})"));
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.model, "default");
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.point.at, glm::vec3(1, 2, 0));
    ASSERT_EQ(r.point.path.size(), 1u);
    EXPECT_EQ(r.point.path[0], glm::vec3(1, 2, 3));
    EXPECT_EQ(r.list, (std::vector<int>{3, 1}));
}

TEST(JsonRecordTest, WrongTypesAreErrors) {
    // Nothing is converted on the quiet: 1.5 isn't truncated, 1 isn't taken for true, and
    // 99999999999 doesn't wrap round in an int.
    const char* bad[] = {R"({"id": "seven"})", R"({"id": 1.5})",         R"({"flag": 1})",
                         R"({"list": {}})",    R"({"id": 99999999999})", R"([])"};
    for (auto text : bad) EXPECT_THROW(tw::ReadJson<Record>(tw::ParseJson(text)), tw::JsonError) << text;
    EXPECT_THROW(tw::ParseJson("{"), tw::JsonError);
}

TEST(JsonRecordTest, WritingKeepsDeclarationOrderCompactly) {
    Record r;
    r.id = 3;
    r.list = {1};
    // Whole floats keep their ".0", and members still at their defaults are written too.
    EXPECT_EQ(
        tw::WriteJson(tw::WriteJsonRecord(r)),
        R"({"id":3,"model":"default","flag":false,"weight":0.0,"point":{"at":{"x":0.0,"y":0.0,"z":0.0},"path":[]},"list":[1]})");
}

} // namespace

namespace {

TEST(JsonParseTest, NestingIsBoundedSoNoDocumentCanOverflowTheStack) {
    // A depth of 3 gives "[[[]]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(tw::ParseJson(nested(256)));
    EXPECT_THROW(tw::ParseJson(nested(257)), tw::JsonError);
    // The ordered parser has to keep the same bound, also when the nesting starts inside an
    // object.
    EXPECT_THROW(tw::ParseOrderedJson("{\"a\":" + nested(100000) + "}"), tw::JsonError);
    // Brackets inside strings, escaped quotes included, are text.
    const std::string deepText = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    // 1000 brackets, one quote and 1000 braces make 2001 characters, the backslash being gone
    // after parsing. A depth count that took the escaped quote for the end of the string would go
    // on to count the braces.
    EXPECT_EQ(tw::ParseJson(deepText)[0].get<std::string>().size(), 2001u);
    try {
        tw::ParseJson(nested(100000));
        // Reached only if the parse didn't throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const tw::JsonError& e) {
        EXPECT_STREQ(e.what(), "JSON nested deeper than 256 levels");
    }
}

} // namespace
