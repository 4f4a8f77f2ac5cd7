/*
 * Loads small JSON tables through LevelCFG::InitCFG and checks the level map, the id order and the
 * highest id it leaves behind. These are static and outlive a test, so the fixture empties them
 * before and after. Several tests load twice, to show what a second, possibly failing, load keeps
 * from the first.
 */
#include "gameplay/LevelCFG.h"
#include "platform/log/Log.h"
#include "resources/DataFiles.h"
#include "resources/Functions.h"

#include <gtest/gtest.h>

namespace {

class LevelCFGTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw::Log::SetConsole(false);
        reset();
    }
    void TearDown() override { reset(); }
    static void reset() {
        LevelCFG::XMLS.clear();
        LevelCFG::LISTS.clear();
        // MaxId has to be reset by hand, because loading a table never lowers it.
        LevelCFG::MaxId = 0;
    }
    tw::LogCapture log;
};

TEST_F(LevelCFGTest, ReadsTheTableFromItsDataFileInFileOrder) {
    const std::string json = R"([
      {"id": 3, "model": "reboot/maze/m3.glb", "origin": {"x": 1, "y": 0, "z": 2},
       "destination": {"x": -4, "y": 0.5, "z": 6}, "stars": [{"x": 1, "y": 2, "z": 3}]},
      {"id": 1, "model": "reboot/maze/m1.glb", "stars": []},
      {"id": 2, "model": "reboot/maze/m2.glb", "stars": [{"x": 0, "y": 0, "z": 1}, {"x": 0, "y": 0, "z": 2}]}
    ])";
    // The ids are out of order on purpose: LISTS must keep 3, 1, 2 rather than sort them, and
    // MaxId must be the largest id, not the last one.
    EXPECT_TRUE(LevelCFG::InitCFG(Functions::GetJsonByJsn(tw::test::MakeJsn(json))));
    EXPECT_EQ(LevelCFG::LISTS, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(LevelCFG::MaxId, 3);
    ASSERT_EQ(LevelCFG::XMLS.size(), 3u);
    const LevelXML& three = LevelCFG::XMLS.at(3);
    EXPECT_EQ(three.model, "reboot/maze/m3.glb");
    EXPECT_EQ(three.origin, glm::vec3(1, 0, 2));
    EXPECT_EQ(three.destination, glm::vec3(-4, 0.5f, 6));
    ASSERT_EQ(three.stars.size(), 1u);
    EXPECT_EQ(three.stars[0], glm::vec3(1, 2, 3));
    EXPECT_TRUE(LevelCFG::XMLS.at(1).stars.empty());
    // The record has no origin, and a missing vector reads as zero.
    EXPECT_EQ(LevelCFG::XMLS.at(1).origin, glm::vec3(0));
}

TEST_F(LevelCFGTest, MatchesMembersIgnoringCaseAndIgnoresUnknownOnes) {
    LevelCFG::InitCFG(R"([{"ID": 4, "Model": "m", "ORIGIN": {"X": 1, "y": 2}, "Stars": [], "colour": "red"}])");
    const LevelXML& level = LevelCFG::XMLS.at(4);
    EXPECT_EQ(level.model, "m");
    EXPECT_EQ(level.origin, glm::vec3(1, 2, 0));
}

TEST_F(LevelCFGTest, AnEmptyTableHasMaxIdZeroAndMaxIdIsNeverLowered) {
    LevelCFG::InitCFG("[]");
    EXPECT_TRUE(LevelCFG::XMLS.empty());
    EXPECT_TRUE(LevelCFG::LISTS.empty());
    EXPECT_EQ(LevelCFG::MaxId, 0);

    LevelCFG::InitCFG(R"([{"id": 9, "model": "m", "stars": []}])");
    LevelCFG::InitCFG(R"([{"id": 2, "model": "m", "stars": []}])");
    EXPECT_EQ(LevelCFG::LISTS, std::vector<int>{2});
    // The second load replaces the list but keeps the larger 9, so MaxId can name a level that the
    // current table doesn't hold.
    EXPECT_EQ(LevelCFG::MaxId, 9);
}

TEST_F(LevelCFGTest, ADuplicateIdStopsAtThatRecord) {
    LevelCFG::InitCFG(R"([{"id": 1, "model": "old", "stars": []}])");
    // Records are stored one at a time: 5 and 6 go in, the second 5 throws and 7 is never reached.
    // The old level 1 is already gone from XMLS by then, while LISTS still holds it, so the two
    // differ after this exception.
    EXPECT_THROW(LevelCFG::InitCFG(R"([{"id": 5, "model": "a", "stars": []}, {"id": 6, "model": "b", "stars": []},
                                      {"id": 5, "model": "c", "stars": []}, {"id": 7, "model": "d", "stars": []}])"),
                 std::runtime_error);
    EXPECT_EQ(LevelCFG::XMLS.size(), 2u);
    EXPECT_EQ(LevelCFG::XMLS.at(5).model, "a");
    EXPECT_EQ(LevelCFG::MaxId, 6);
    EXPECT_EQ(LevelCFG::LISTS, std::vector<int>{1}) << "LISTS keeps its previous contents";
}

TEST_F(LevelCFGTest, AParseErrorLeavesTheTableAsItWas) {
    LevelCFG::InitCFG(R"([{"id": 1, "model": "m", "stars": []}])");
    // In order: cut-off text, an object in place of the array, an id of the wrong type, and a star
    // that isn't an object. The last has a valid id 2 and still adds nothing, so the whole text is
    // parsed before the table is touched.
    for (const char* bad : {"{", R"({"id": 1})", R"([{"id": "one"}])", R"([{"id": 2, "stars": [1]}])"})
        EXPECT_THROW(LevelCFG::InitCFG(bad), tw::JsonError) << bad;
    EXPECT_EQ(LevelCFG::XMLS.size(), 1u);
    EXPECT_EQ(LevelCFG::LISTS, std::vector<int>{1});
}

TEST_F(LevelCFGTest, StarsBeyondTheThreeSlotsAreDroppedWithAWarning) {
    LevelCFG::InitCFG(R"([{"id": 1, "model": "m", "stars": [{"x":1},{"x":2},{"x":3},{"x":4}]}])");
    ASSERT_EQ(LevelCFG::XMLS.at(1).stars.size(), 3u);
    // The first three stars are kept in file order, and the missing y and z read as 0.
    EXPECT_EQ(LevelCFG::XMLS.at(1).stars[2], glm::vec3(3, 0, 0));
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "level 1 has 4 stars; only the first 3 are used"));
}

} // namespace
