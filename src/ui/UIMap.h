// The level map: a scrolling grid of every level of the level table, rebuilt each time it is shown.
#pragma once

#include "platform/ui/Selectable.h"
#include "ui/MapGridAdapter.h"
#include "ui/UIBase.h"

class UIMap : public UIBase<UIMap> {
public:
    tw::Ref<MapGridAdapter> adapter;
    tw::Ref<tw::Button> btnClose;

    static void Fields(tw::FieldTable<UIMap>& f) {
        f.field("adapter", &UIMap::adapter).field("btnClose", &UIMap::btnClose);
    }

    void RerefshAdapter();
    void OnClose() { Hide(); }

protected:
    void SetUp() override;
    void Refresh() override;
};
