// Registers the screen components with the template registry, so the UI root template can name them.
#pragma once

// UIMain, UIHome, UIMap, MapGridAdapter, UIMapOne, UIGame, UIStarOne, UIStarFlying, UIFinish, UISetting,
// EggManager, UIEgg, IconLabel; and makes the screens the ones the level controller opens.
// Call once at start, after the UI components.
void RegisterScreenComponents();
