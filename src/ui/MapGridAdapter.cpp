#include "ui/MapGridAdapter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "ui/UIMapOne.h"

#include <algorithm>

void MyGridItemViewsHolder::CollectViews() {
    tw::GridCellHolder::CollectViews();
    mapone = root ? root->GetComponent<UIMapOne>() : nullptr;
}

void MapGridAdapter::InitAdapter() {
    Data = std::make_unique<ListItemStore<MyGridItemModel>>(*this, true);
    if (!isInitialized()) Initialize();
}

void MapGridAdapter::SetItems(std::vector<MyGridItemModel> items) {
    if (!Data) InitAdapter();
    spreadRows(static_cast<int>(items.size()));
    Data->ResetItems(std::move(items), false);
}

// A screen taller than the design's gives its extra height to the gaps between the rows, so that a short map
// fills the screen rather than ending two thirds down; on the design's shape the map keeps its rhythm.
void MapGridAdapter::spreadRows(int count) {
    if (designGap_ < 0) designGap_ = spacing.y;
    spacing.y = designGap_;
    const tw::Canvas* canvas = nullptr;
    for (tw::GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->GetComponent<tw::Canvas>()) canvas = c;
    const int lines = (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    if (!canvas || lines < 2 || axis != Axis::Vertical) return;
    const float extraHeight = canvas->canvasSize().y - canvas->referenceResolution.y;
    const float spare = viewLength() - (padding.top + padding.bottom + lines * cellSize.y + (lines - 1) * designGap_);
    const float spread = std::min(extraHeight, spare);
    if (spread <= 0.f) return;
    spacing.y = designGap_ + std::min(spread / static_cast<float>(lines - 1), kMaxGapGrowth * cellSize.y);
}

std::unique_ptr<tw::GridCellHolder> MapGridAdapter::CreateViewsHolder() {
    return std::make_unique<MyGridItemViewsHolder>();
}

void MapGridAdapter::UpdateCellViewsHolder(tw::GridCellHolder& holder) {
    auto& cell = static_cast<MyGridItemViewsHolder&>(holder);
    const MyGridItemModel* item = Data ? Data->GetItem(cell.itemIndex) : nullptr;
    if (item && cell.mapone) cell.mapone->InitMapOne(item->id);
}
