// The finish screen: the title, the star row and the next and again buttons.
#pragma once

#include "ui/UIBase.h"

class UIFinish : public UIBase<UIFinish> {};
