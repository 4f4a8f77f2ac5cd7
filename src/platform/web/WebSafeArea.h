// The page's safe area: the edges a notch, rounded corners or the browser's own bars cover, as the page reads
// them from CSS env(safe-area-inset-*) (web/boot.js keeps them current on resize and orientation changes).
#pragma once

#include "platform/render/Screen.h"

namespace tw::web {

// In CSS pixels, the window's logical units; none before the page has measured them.
ScreenInsets ReadPageSafeInsets();

} // namespace tw::web
