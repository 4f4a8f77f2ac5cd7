#include "ui/MapGridAdapter.h"

#include "platform/core/GameObject.h"
#include "ui/UIMapOne.h"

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
    Data->ResetItems(std::move(items), false);
}

std::unique_ptr<tw::GridCellHolder> MapGridAdapter::CreateViewsHolder() {
    return std::make_unique<MyGridItemViewsHolder>();
}

void MapGridAdapter::UpdateCellViewsHolder(tw::GridCellHolder& holder) {
    auto& cell = static_cast<MyGridItemViewsHolder&>(holder);
    const MyGridItemModel* item = Data ? Data->GetItem(cell.itemIndex) : nullptr;
    if (item && cell.mapone) cell.mapone->InitMapOne(item->id);
}
