/*
 * Copies the page's four insets, rounded to whole pixels, into a local array ordered left, top,
 * right, bottom; until the page has set them, the array's zeros come back.
 */
#include "platform/web/WebSafeArea.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tiltwise_read_safe_area, (int* v), {
    const a = Module.tiltwiseSafeArea;
    if (!a) return;
    HEAP32[(v >> 2)] = Math.round(a.left);
    HEAP32[(v >> 2) + 1] = Math.round(a.top);
    HEAP32[(v >> 2) + 2] = Math.round(a.right);
    HEAP32[(v >> 2) + 3] = Math.round(a.bottom);
});
// clang-format on

namespace tw::web {

ScreenInsets ReadPageSafeInsets() {
    int v[4] = {0, 0, 0, 0};
    tiltwise_read_safe_area(v);
    return {v[0], v[1], v[2], v[3]};
}

} // namespace tw::web
