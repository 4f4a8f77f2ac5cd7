/*
 * Fills the level grid with one item per id in LevelCFG::LISTS, in table order, each time the map
 * refreshes, and logs that it was shown.
 */
#include "ui/UIMap.h"

#include "analytics/BWAnalytics.h"
#include "gameplay/LevelCFG.h"

void UIMap::SetUp() {
    if (btnClose) btnClose->onClick.AddListener([this] { OnClose(); });
    if (adapter) adapter->InitAdapter();
}

void UIMap::Refresh() {
    RerefshAdapter();
    BWAnalytics::LogShowEventWithPage("levelshow", "window", "show");
}

void UIMap::RerefshAdapter() {
    std::vector<MyGridItemModel> items;
    items.reserve(LevelCFG::LISTS.size());
    for (int id : LevelCFG::LISTS) items.push_back({id});
    if (adapter) adapter->SetItems(std::move(items));
}
