/*
 * Works out a graphic's final colour; the group fade scales alpha alone.
 */
#include "platform/ui/Graphic.h"

namespace tw {

Color Graphic::drawColor(const UIDrawContext& ctx) const {
    Color c = color * tint;
    c.a *= ctx.alpha;
    return c;
}

} // namespace tw
