// The home screen: the level caption and the start button.
#pragma once

#include "ui/UIBase.h"

class UIHome : public UIBase<UIHome> {};
