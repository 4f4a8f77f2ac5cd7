/*
 * Exercises a scrolling grid that keeps cells just for the rows in view and refills them as the
 * content moves. The fixture installs the callbacks first and then calls ResetItems(100), because
 * that call creates and fills the visible cells at once. The callbacks record which items were
 * filled and clicked, so tests can tell reuse from creation. Offsets are in canvas units, one
 * pixel here, and grow as the content moves up. Programmatic scrolling shows its effect
 * immediately, whereas drags, flings and the wheel need frames to run.
 */
#include "UITestSupport.h"

#include "platform/ui/GridScrollView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <map>
#include <set>

namespace tw {
namespace {

// A 960 x 1000 view of three 300 x 300 columns, 20 apart: four rows show (the fourth in part).
constexpr const char* kGrid = R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [{"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [960, 1000]}, {"type": "Image", "color": "#00000000"},
      {"type": "GridScrollView", "constraintCount": 3, "cellSize": [300, 300], "spacing": [20, 20],
       "cellPrototype": {"ref": "Grid/Cell"}}],
    "children": [{"name": "Cell", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Text"}]}]}]}]})";

class GridTest : public test::UIFixture {
protected:
    GameObject* ui = nullptr;
    GridScrollView* grid = nullptr;
    int created = 0;
    std::vector<int> filled;
    std::vector<int> clicked;
    std::map<GameObject*, int> clickHandle;

    void SetUp() override {
        UIFixture::SetUp();
        ui = make(kGrid);
        grid = ui->Find("Grid")->GetComponent<GridScrollView>();
        grid->onCellCreated = [this](GridCellHolder&) { ++created; };
        grid->onFill = [this](GridCellHolder& cell) {
            filled.push_back(cell.itemIndex);
            cell.root->Find("Label")->GetComponent<Text>()->text = std::to_string(cell.itemIndex + 1);
            // Cells are reused, so the click listener is bound afresh each time.
            auto* b = cell.root->GetComponent<Button>();
            b->onClick.RemoveAllListeners();
            // Copied by value: the holder's itemIndex changes when the cell is reused, while the
            // listener has to report the item it was bound for.
            int item = cell.itemIndex;
            b->onClick.AddListener([this, item] { clicked.push_back(item); });
        };
        step();
        grid->ResetItems(100);
    }
    std::set<int> visibleItems() {
        std::set<int> s;
        for (auto* c : grid->visibleCells()) s.insert(c->itemIndex);
        return s;
    }
    std::set<int> range(int from, int to) {
        // Half open: range(0, 12) holds 0 to 11.
        std::set<int> s;
        for (int i = from; i < to; ++i) s.insert(i);
        return s;
    }
    glm::vec2 gridCentre() { return centre(ui->Find("Grid")); }
    // A drag of `total` pixels upwards in `frames` equal moves, one per frame, then a release.
    void dragUp(float total, int frames, bool releaseAtEnd = true) {
        glm::vec2 p = gridCentre();
        press(p);
        step();
        for (int i = 1; i <= frames; ++i) {
            // Positions are computed from the starting point, not added up, so the last move lands
            // on the full distance. With 400 in 10 frames that is 40 per frame.
            move(p + glm::vec2(0, total * i / frames));
            step();
        }
        if (releaseAtEnd) {
            release(p + glm::vec2(0, total));
            step();
        }
    }
};

TEST_F(GridTest, OnlyTheVisibleCellsAreMadeAndScrollingReusesThem) {
    // Rows start every 320 units, at 0, 320, 640 and 960, so a view of 1000 shows the top 40 units
    // of the fourth row: 4 * 3 = 12 cells.
    EXPECT_EQ(visibleItems(), range(0, 12));
    EXPECT_EQ(grid->createdCellCount(), 12);
    EXPECT_EQ(created, 12);
    EXPECT_EQ(filled.size(), 12u);
    // The prototype itself stays hidden.
    EXPECT_FALSE(ui->Find("Grid/Cell")->activeSelf());

    filled.clear();
    grid->setScrollOffset(320); // row 0 leaves, row 4 comes in
    EXPECT_EQ(visibleItems(), range(3, 15));
    // The nine cells that stay in view are not filled again; just the new row's are.
    EXPECT_EQ(filled, (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(grid->createdCellCount(), 12);

    grid->setScrollOffset(330); // rows 1..4 fully, row 5 not yet: still four rows
    EXPECT_EQ(visibleItems(), range(3, 15));
    // The end of the content is at 9860, where row 30 (9600 to 9900) still shows its last 40
    // units. Rows 30 to 33 hold items 90 to 99.
    grid->setScrollOffset(grid->maxScrollOffset());
    // 34 rows: 33 full ones and the last with one item.
    EXPECT_FLOAT_EQ(grid->maxScrollOffset(), 34 * 300 + 33 * 20 - 1000);
    EXPECT_EQ(visibleItems(), range(90, 100));
    // A view of 1000 can touch five rows at worst, for example at offset 299, where row 0 and row
    // 4 both show a sliver. Five rows of three bound the pool at 15.
    EXPECT_LE(grid->createdCellCount(), 15);
    auto* label = grid->cellForItem(99)->root->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "100");
}

TEST_F(GridTest, CellsSitInRowsCentredAcrossTheView) {
    GridCellHolder* first = grid->cellForItem(0);
    // Item 4 is row 1, column 1 (4 / 3 and 4 % 3), hence one step of 320 to the right and one
    // down. Corner 1 is the top left.
    GridCellHolder* fifth = grid->cellForItem(4);
    glm::vec2 a[4], b[4];
    first->rect->GetScreenCorners(a);
    fifth->rect->GetScreenCorners(b);
    // The view is 960 wide and three cells with gaps take 940: 10 units each side.
    EXPECT_NEAR(a[1].x, 540 - 480 + 10, 0.01f);
    EXPECT_NEAR(a[1].y, 960 + 500, 0.01f);
    EXPECT_NEAR(b[1].x, 540 - 480 + 10 + 320, 0.01f);
    EXPECT_NEAR(b[1].y, 960 + 500 - 320, 0.01f);
}

TEST_F(GridTest, ReplacingTheItemsKeepsThePositionAndRefillsEveryVisibleCell) {
    grid->setScrollOffset(1000);
    filled.clear();
    grid->ResetItems(100);
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 1000);
    // Together with the size check below, this shows that each visible cell was filled exactly
    // once.
    EXPECT_EQ(std::set<int>(filled.begin(), filled.end()), visibleItems());
    EXPECT_EQ(filled.size(), grid->visibleCells().size());

    // Fewer items than the place scrolled to: the view stays within the new content.
    grid->ResetItems(12);
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 4 * 300 + 3 * 20 - 1000);
    EXPECT_EQ(visibleItems(), range(0, 12));
    // Without items the content is shorter than the view, and the offset stops at 0 instead of
    // going negative.
    grid->ResetItems(0);
    EXPECT_TRUE(grid->visibleCells().empty());
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 0);
}

TEST_F(GridTest, DraggingScrollsAndCancelsTheCellPress) {
    // The move that crosses the threshold starts the drag without scrolling, and moves are 40
    // pixels each, so 360 of the 400 arrive. The button stays down to let isDragging() be seen.
    dragUp(400, 10, false);
    // The drag starts past the 12 pixel threshold, so the content follows the rest of the way.
    EXPECT_NEAR(grid->scrollOffset(), 400 - 40, 0.01f);
    EXPECT_TRUE(grid->isDragging());
    release(gridCentre() + glm::vec2(0, 400));
    step();
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(grid->isDragging());
}

TEST_F(GridTest, ATapOnACellClicksItsItem) {
    grid->setScrollOffset(640); // rows 2.. at the top
    run(100);
    // Row 2, column 1. A cell exists just for items in view, hence the null check before it is
    // used.
    GridCellHolder* cell = grid->cellForItem(7);
    ASSERT_NE(cell, nullptr);
    tap(cell->root);
    EXPECT_EQ(clicked, (std::vector<int>{7}));
}

TEST_F(GridTest, AFlingDeceleratesToAStopTheSameWayEveryTime) {
    auto fling = [&] {
        grid->setScrollOffset(0);
        dragUp(600, 10);
        float atRelease = grid->scrollOffset();
        float v0 = grid->velocity();
        // The lambda returns a value, so it uses EXPECT; the ASSERT macros need a function
        // returning void.
        EXPECT_GT(v0, 1000.f);
        run(200);
        float v1 = grid->velocity();
        EXPECT_GT(grid->scrollOffset(), atRelease);
        EXPECT_LT(v1, v0);
        run(5000);
        // The speed has to reach exactly zero, not merely a small value.
        EXPECT_EQ(grid->velocity(), 0.f);
        return grid->scrollOffset();
    };
    float first = fling();
    float second = fling();
    // Compared without tolerance: the same input over the same frames must give the same offset to
    // the last bit.
    EXPECT_EQ(first, second);
    EXPECT_LE(first, grid->maxScrollOffset());
}

TEST_F(GridTest, PullingPastAnEdgeStretchesLessAndSpringsBack) {
    glm::vec2 p = gridCentre();
    press(p);
    step();
    for (int i = 1; i <= 10; ++i) {
        // Pulling down at offset 0 leads in front of the first row, so the offset turns negative.
        move(p - glm::vec2(0, 50.f * i));
        step();
    }
    float stretched = grid->scrollOffset();
    EXPECT_LT(stretched, 0.f);
    EXPECT_GT(stretched, -(500.f - 12.f)); // the rubber band gives less than the pointer moved
    release(p - glm::vec2(0, 500));
    step();
    run(1000);
    EXPECT_EQ(grid->scrollOffset(), 0.f);
    EXPECT_EQ(grid->velocity(), 0.f);
}

TEST_F(GridTest, TheMouseWheelScrollsWithinTheContent) {
    UISystem::Main().postScroll(gridCentre(), {0, -2});
    step();
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 2 * grid->scrollSensitivity);
    // A far larger turn the other way stops at the edge at once; the wheel does not stretch past
    // it as a drag does.
    UISystem::Main().postScroll(gridCentre(), {0, 50});
    step();
    EXPECT_FLOAT_EQ(grid->scrollOffset(), 0);
}

TEST_F(GridTest, ViewsHoldersOfASubclassCollectTheirViewsOnce) {
    struct Holder : GridCellHolder {
        Text* label = nullptr;
        int collected = 0;
        void CollectViews() override {
            ++collected;
            label = root->Find("Label")->GetComponent<Text>();
        }
    };
    std::vector<Holder*> holders;
    grid->holderFactory = [&] {
        auto h = std::make_unique<Holder>();
        // The view takes ownership through the returned pointer. These raw copies merely observe
        // and are valid as long as the view keeps its cells.
        holders.push_back(h.get());
        return h;
    };
    ui->Find("Grid")->SetActive(false);
    GameObject* second = make(kGrid);
    auto* g = second->Find("Grid")->GetComponent<GridScrollView>();
    // Set before ResetItems(), since that is when cells are made. The casts to Holder in this test
    // hold because the second grid's cells all come from this factory.
    g->holderFactory = grid->holderFactory;
    g->onFill = [](GridCellHolder& c) { static_cast<Holder&>(c).label->text = "#" + std::to_string(c.itemIndex); };
    step();
    g->ResetItems(30);
    // Row 6 (1920 to 2220) is now the first one in view, so the cells made for the first rows get
    // reused.
    g->setScrollOffset(2000);
    ASSERT_FALSE(holders.empty());
    // Reuse must not collect again, and collecting must come before the first fill, which already
    // writes through label.
    for (auto* h : holders) EXPECT_EQ(h->collected, 1);
    EXPECT_EQ(static_cast<Holder*>(g->cellForItem(20))->label->text, "#20");
}

} // namespace
} // namespace tw
