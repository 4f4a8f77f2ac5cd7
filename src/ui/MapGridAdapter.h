// The level map's grid: a recycling grid scroll view whose items are level ids and whose cells are UIMapOne.
#pragma once

#include "platform/ui/GridScrollView.h"

#include <memory>
#include <vector>

class UIMapOne;

// One grid item: a level.
struct MyGridItemModel {
    int id = 0;
};

// The list behind a grid: replacing it re-lays out the grid and refills the visible cells.
template <class TItem> class ListItemStore {
public:
    ListItemStore(tw::GridScrollView& grid, bool keepVelocityOnCountChange) : grid_(grid) {
        grid_.keepVelocityOnCountChange = keepVelocityOnCountChange;
    }
    void ResetItems(std::vector<TItem> items, bool freezeEndEdge = false) {
        items_ = std::move(items);
        grid_.ResetItems(static_cast<int>(items_.size()), freezeEndEdge);
    }
    int Count() const { return static_cast<int>(items_.size()); }
    // Null outside the list.
    const TItem* GetItem(int index) const {
        return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
    }

private:
    tw::GridScrollView& grid_;
    std::vector<TItem> items_;
};

// Finds the cell component once, when the grid makes a new cell object.
class MyGridItemViewsHolder : public tw::GridCellHolder {
public:
    UIMapOne* mapone = nullptr;
    void CollectViews() override;
};

class MapGridAdapter : public tw::GridScrollView {
public:
    // Made by InitAdapter.
    std::unique_ptr<ListItemStore<MyGridItemModel>> Data;

    // The grid waits for the map to set it up.
    MapGridAdapter() { initializeOnStart = false; }

    template <class T> static void Fields(tw::FieldTable<T>& f) { tw::GridScrollView::Fields(f); }

    void InitAdapter();
    void SetItems(std::vector<MyGridItemModel> items);

protected:
    std::unique_ptr<tw::GridCellHolder> CreateViewsHolder() override;
    void spreadRows(int count);
    // The gap between rows grows by at most this share of a card's height.
    static constexpr float kMaxGapGrowth = 0.75f;
    float designGap_ = -1.f;
    void UpdateCellViewsHolder(tw::GridCellHolder& holder) override;
};
