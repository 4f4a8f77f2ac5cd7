// The level map: cards, stars and locks from the player record, touches on locked cells, reused cells.
#include "ScreenFixture.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/GameObject.h"
#include "progress/UserManager.h"
#include "ui/UIMap.h"
#include "ui/UIMapOne.h"

namespace tw {
namespace {

// Writes a player record, opens the level map and reads its cells back to see that cards, stars,
// locks and touches follow that record. The grid creates and fills its cells once the map is
// shown, so the tests set the record first, then call Show and step a frame before looking for a
// cell. Cells are found by the level they currently stand for, because the grid gives the same
// cell to another level as it scrolls. Taps are judged by the level the game manager last loaded
// and by the reported events.
class UIMapTest : public test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        buildUI();
        startGame();
    }
    // The first entry of levelpass belongs to level 1, so {2, 3, 0} with lv 3 means two stars,
    // three stars, and level 3 open but not yet won.
    void setRecord(int lv, std::vector<int> levelpass) {
        UserManager::inst->userData().lv = lv;
        UserManager::inst->userData().levelpass = std::move(levelpass);
    }
    // Searches only the cells now on view; a level scrolled out of sight counts as a test failure
    // and gives null.
    UIMapOne* cellFor(int level) {
        for (GridCellHolder* c : UIMap::inst->adapter->visibleCells())
            if (auto* one = c->root->GetComponent<UIMapOne>(); one && one->idx == level) return one;
        ADD_FAILURE() << "no visible cell for level " << level;
        return nullptr;
    }
    // A hidden star group counts as zero whatever its stars' own flags say, since those may still
    // be set from another level.
    static int starsShown(const UIMapOne& cell) {
        if (!cell.rectStars->gameObject().activeSelf()) return 0;
        int n = 0;
        for (auto& s : cell.imgStarList) n += s->gameObject().activeSelf();
        return n;
    }
    static std::string card(const UIMapOne& cell) {
        return cell.imgBtnLevel->sprite ? cell.imgBtnLevel->sprite->name() : "(none)";
    }
};

TEST_F(UIMapTest, CardsStarsAndLocksFollowTheRecord) {
    setRecord(3, {2, 3, 0});
    UIMap::inst->Show();
    step();

    struct Row {
        int level;
        std::string card;
        int stars;
        bool locked;
        bool ring;
    };
    // With lv 3, levels 1 and 2 are won, 3 is the current one with the ring and the other card,
    // and 4 and 5 are locked. An open level without stars still shows its star group; a locked one
    // hides it.
    const std::vector<Row> rows = {
        {1, "card_2(Clone)", 2, false, false}, {2, "card_2(Clone)", 3, false, false},
        {3, "card_1(Clone)", 0, false, true},  {4, "card_2(Clone)", 0, true, false},
        {5, "card_2(Clone)", 0, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        UIMapOne* cell = cellFor(r.level);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->txtLevel->text, std::to_string(r.level));
        EXPECT_EQ(card(*cell), r.card);
        EXPECT_EQ(starsShown(*cell), r.stars);
        EXPECT_EQ(cell->rectStars->gameObject().activeSelf(), !r.locked);
        EXPECT_EQ(cell->imgNew->gameObject().activeSelf(), r.locked);
        EXPECT_EQ(cell->btnLevel->enabled(), !r.locked);
        EXPECT_EQ(cell->imgCurrent->gameObject().activeSelf(), r.ring);
    }
}

TEST_F(UIMapTest, ALockedCellIgnoresTouchesAndAnOpenOneLoadsItsLevel) {
    setRecord(3, {2, 3, 0});
    UIMap::inst->Show();
    step();
    clearAnalytics();

    tap(&cellFor(4)->btnLevel->gameObject());
    EXPECT_TRUE(UIMap::inst->shown());
    // Level 1 is the one loaded at the start, so an unchanged value means that the touch loaded
    // nothing.
    EXPECT_EQ(GameManager::inst->lastlv, 1);
    EXPECT_TRUE(analytics("logClickEventWithPage").empty());

    tap(&cellFor(2)->btnLevel->gameObject());
    EXPECT_FALSE(UIMap::inst->shown());
    EXPECT_EQ(GameManager::inst->lastlv, 2);
    ASSERT_EQ(analytics("logClickEventWithPage").size(), 1u);
    EXPECT_EQ(analytics("logClickEventWithPage")[0],
              (std::vector<std::string>{"\"levelselect\"", "\"content\"", "\"playclick\"", R"("[{"levelid":"2"}]")"}));
}

TEST_F(UIMapTest, EachShowRebuildsTheCellsAndReportsTheMap) {
    setRecord(3, {2, 3, 0});
    clearAnalytics();
    UIMap::inst->Show();
    step();
    EXPECT_EQ(analytics("logShowEventWithPage"),
              (std::vector<std::vector<std::string>>{{"\"levelshow\"", "\"window\"", "\"show\"", "\"\""}}));
    UIMap::inst->OnClose();

    // Progress reset: everything above level 1 is locked again, without its stars.
    UserManager::inst->LvReset();
    UIMap::inst->Show();
    step();
    EXPECT_EQ(card(*cellFor(1)), "card_1(Clone)");
    // The reset moves the current level back to 1 but leaves that level's two stars in place.
    EXPECT_EQ(starsShown(*cellFor(1)), 2);
    for (int level = 2; level <= 5; ++level) {
        EXPECT_TRUE(cellFor(level)->imgNew->gameObject().activeSelf()) << level;
        EXPECT_EQ(starsShown(*cellFor(level)), 0) << level;
    }
    EXPECT_EQ(analytics("logShowEventWithPage").size(), 2u);
}

TEST_F(UIMapTest, ACellReusedForAnotherLevelAnswersForThatLevelOnly) {
    // Enough levels that scrolling to the end reuses the first row's cells.
    LevelCFG::LISTS.clear();
    for (int id = 1; id <= 60; ++id) {
        LevelCFG::LISTS.push_back(id);
        // Levels already defined are kept; the others borrow the definition of level 1 under their
        // own number, which is enough for the map to list them.
        if (!LevelCFG::XMLS.count(id)) {
            LevelCFG::XMLS[id] = LevelCFG::XMLS[1];
            LevelCFG::XMLS[id].id = id;
        }
    }
    LevelCFG::MaxId = 60;
    std::vector<int> stars(50, 1);
    // Level 1 gets three stars and all the others one, so a reused cell that kept its old stars
    // would show 3 instead of 1.
    stars[0] = 3;
    setRecord(50, stars);
    UIMap::inst->Show();
    step();
    std::vector<UIMapOne*> before;
    for (GridCellHolder* c : UIMap::inst->adapter->visibleCells()) before.push_back(c->root->GetComponent<UIMapOne>());
    EXPECT_EQ(starsShown(*cellFor(1)), 3);

    // Scrolled down as a swipe would, a line at a time.
    MapGridAdapter& grid = *UIMap::inst->adapter;
    // A frame follows each move of 120, so the grid hands its cells on row by row. The loop stops
    // short of the end, and the call after it lands exactly there.
    for (float y = 0; y < grid.maxScrollOffset(); y += 120) {
        grid.setScrollOffset(y);
        step();
    }
    grid.setScrollOffset(grid.maxScrollOffset());
    step();
    UIMapOne* open = nullptr;
    UIMapOne* locked = nullptr;
    for (GridCellHolder* c : grid.visibleCells()) {
        auto* one = c->root->GetComponent<UIMapOne>();
        // Only cells that were already on the first screen matter here; one created while
        // scrolling would prove nothing about reuse.
        if (std::find(before.begin(), before.end(), one) == before.end()) continue;
        // Levels 41 to 49 are open and already won. Level 50 is the current one and is left out,
        // and 51 to 60 are locked.
        if (one->idx > 40 && one->idx < 50) open = one;
        if (one->idx > 50) locked = one;
    }
    ASSERT_TRUE(open && locked) << "the cells of the first screen were not reused at the end";

    EXPECT_EQ(starsShown(*open), 1);
    EXPECT_FALSE(open->imgNew->gameObject().activeSelf());
    // Each refill has to replace the touch handler: a handler left from the earlier level would
    // load that one as well.
    EXPECT_EQ(open->btnLevel->onClick.listenerCount(), 1);
    EXPECT_EQ(starsShown(*locked), 0);
    EXPECT_TRUE(locked->imgNew->gameObject().activeSelf());

    tap(&locked->btnLevel->gameObject());
    EXPECT_EQ(GameManager::inst->lastlv, 1);
    // Kept before the tap, because choosing a level closes the map and the cell may not stand for
    // the same level afterwards.
    const int chosen = open->idx;
    tap(&open->btnLevel->gameObject());
    EXPECT_EQ(GameManager::inst->lastlv, chosen);
    // One event for two taps: the locked cell reported nothing, and the open one answered once.
    ASSERT_EQ(analytics("logClickEventWithPage").size(), 1u);
    EXPECT_EQ(analytics("logClickEventWithPage")[0][3], R"("[{"levelid":")" + std::to_string(chosen) + R"("}]")");
}

} // namespace
} // namespace tw
