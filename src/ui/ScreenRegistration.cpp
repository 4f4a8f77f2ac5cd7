/*
 * Ties the names that templates use for component types to the classes made for them, then
 * installs the screens. The strings have to match the templates exactly, so a name changed here
 * must change there too.
 */
#include "ui/ScreenRegistration.h"

#include "platform/core/Template.h"
#include "ui/EggManager.h"
#include "ui/IconLabel.h"
#include "ui/LangText.h"
#include "ui/MapGridAdapter.h"
#include "ui/UIEgg.h"
#include "ui/UIFinish.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"
#include "ui/UIMain.h"
#include "ui/UIMap.h"
#include "ui/UIMapOne.h"
#include "ui/UIScreens.h"
#include "ui/UISetting.h"
#include "ui/UIStarFlying.h"
#include "ui/UIStarOne.h"

void RegisterScreenComponents() {
    tw::ComponentRegistry::Add<UIMain>("UIMain");
    tw::ComponentRegistry::Add<UIHome>("UIHome");
    tw::ComponentRegistry::Add<UIMap>("UIMap");
    tw::ComponentRegistry::Add<MapGridAdapter>("MapGridAdapter");
    // A grid cell looks for this component on its root object; without it the cell is not given
    // its level.
    tw::ComponentRegistry::Add<UIMapOne>("UIMapOne");
    tw::ComponentRegistry::Add<UIGame>("UIGame");
    tw::ComponentRegistry::Add<UIStarOne>("UIStarOne");
    tw::ComponentRegistry::Add<UIStarFlying>("UIStarFlying");
    tw::ComponentRegistry::Add<UIFinish>("UIFinish");
    tw::ComponentRegistry::Add<UISetting>("UISetting");
    // Not a UIScreenBase, so RegisterAll passes it by and its own Awake sets inst.
    tw::ComponentRegistry::Add<EggManager>("EggManager");
    tw::ComponentRegistry::Add<UIEgg>("UIEgg");
    tw::ComponentRegistry::Add<IconLabel>("IconLabel");
    tw::ComponentRegistry::Add<LangText>("LangText");
    UIScreens::Install();
}
