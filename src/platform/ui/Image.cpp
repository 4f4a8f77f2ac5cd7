/*
 * Turns images into textured triangles for the UI draw context. Populate first settles which
 * sprite to use, retrying a pending sprite reference when the atlas registry changes, then hands
 * the rectangle and final colour to the simple, sliced or filled path. Each path pairs positions
 * in local units with matching uv coordinates, and an image with no sprite at all draws with the
 * white texture. RawImage skips sprites and maps a chosen part of a texture straight onto its
 * rectangle.
 */
#include "platform/ui/Image.h"

#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The sprite's rectangle in uv space (origin bottom left).
Rect spriteUv(const Sprite& s) {
    // Dividing by the texture's size requires a texture, which Populate checks before choosing a
    // path. A sprite at x 64, 32 wide, in a 256 wide texture gets u 0.25 and width 0.125.
    const float w = static_cast<float>(s.texture()->width()), h = static_cast<float>(s.texture()->height());
    return {s.x() / w, s.y() / h, s.width() / w, s.height() / h};
}

} // namespace

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    // With both anchors at one point the parent's size adds nothing, so sizeDelta is the actual
    // size. A 100 pixel sprite with a multiplier of 2 becomes 50 units wide.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {sprite->width() / pixelsPerUnitMultiplier, sprite->height() / pixelsPerUnitMultiplier};
}

void Image::Populate(const UIDrawContext& ctx) {
    if (!sprite && !pendingSprite_.empty()) {
        // Waiting for an atlas: look again whenever the registry changes.
        if (pendingRevision_ != SpriteAtlasRegistry::revision()) {
            // Recorded before the lookup, so a failed search is not repeated each draw but waits
            // for the next registry change.
            pendingRevision_ = SpriteAtlasRegistry::revision();
            if (auto found = ResolveSpriteRef(pendingSprite_)) {
                sprite = std::move(found);
                pendingSprite_.clear();
            }
        }
        // While the sprite is pending nothing is drawn, rather than a white rectangle.
        if (!sprite) return;
    }
    if (sprite && !sprite->texture()) return;
    Color c = drawColor(ctx);
    Rect r = ctx.frame.rect;
    switch (type) {
    case Type::Simple: populateSimple(ctx, r, c); break;
    case Type::Sliced: populateSliced(ctx, r, c); break;
    case Type::Filled: populateFilled(ctx, r, c); break;
    }
}

void Image::populateSimple(const UIDrawContext& ctx, const Rect& rIn, const Color& c) {
    Rect r = rIn;
    if (preserveAspect && sprite && sprite->height() > 0 && r.height > 0) {
        float aspect = sprite->width() / sprite->height();
        glm::vec2 center = r.center();
        // Shrinks the side that is too long and recentres: a square sprite in a 200 x 100
        // rectangle is drawn 100 x 100, 50 in from the left.
        if (r.width / r.height > aspect)
            r.width = r.height * aspect;
        else
            r.height = r.width / aspect;
        r.x = center.x - r.width * 0.5f;
        r.y = center.y - r.height * 0.5f;
    }
    if (sprite)
        ctx.AddRect(r, spriteUv(*sprite), c, sprite->texture());
    else
        ctx.AddRect(r, {0, 0, 1, 1}, c, UIDrawList::WhiteTexture());
}

void Image::populateSliced(const UIDrawContext& ctx, const Rect& r, const Color& c) {
    if (!sprite) {
        populateSimple(ctx, r, c);
        return;
    }
    const Sprite& s = *sprite;
    float k = pixelsPerUnitMultiplier > 0 ? 1.f / pixelsPerUnitMultiplier : 1.f;
    // The order is left, bottom, right, top. The multiplier scales the drawn borders but not the
    // uv cuts below, which stay in texture pixels.
    float bl = s.border[0] * k, bb = s.border[1] * k, br = s.border[2] * k, bt = s.border[3] * k;
    // Borders wider than the rectangle shrink together so the corners still meet.
    if (bl + br > r.width && bl + br > 0) {
        // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving a middle
        // column of zero width.
        float f = r.width / (bl + br);
        bl *= f;
        br *= f;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float f = r.height / (bb + bt);
        bb *= f;
        bt *= f;
    }
    Rect uv = spriteUv(s);
    const float tw = static_cast<float>(s.texture()->width()), th = static_cast<float>(s.texture()->height());
    // Four cuts per axis bound the nine parts; part (x, y) spans cuts x to x + 1 and y to y + 1 in
    // both position and uv, so the two sets must keep the same order.
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    float us[4] = {uv.xMin(), uv.xMin() + s.border[0] / tw, uv.xMax() - s.border[2] / tw, uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + s.border[1] / th, uv.yMax() - s.border[3] / th, uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            Rect part = Rect::MinMax({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]});
            Rect partUv = Rect::MinMax({us[x], vs[y]}, {us[x + 1], vs[y + 1]});
            ctx.AddRect(part, partUv, c, s.texture());
        }
}

void Image::populateFilled(const UIDrawContext& ctx, const Rect& r, const Color& c) {
    float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    Rect uv = sprite ? spriteUv(*sprite) : Rect{0, 0, 1, 1};
    const auto& tex = sprite ? sprite->texture() : UIDrawList::WhiteTexture();
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Rect part = r, partUv = uv;
        // Pointers to the chosen axis let one piece of code serve both directions.
        float* pos = axis == 0 ? &part.x : &part.y;
        float* len = axis == 0 ? &part.width : &part.height;
        float* upos = axis == 0 ? &partUv.x : &partUv.y;
        float* ulen = axis == 0 ? &partUv.width : &partUv.height;
        float full = *len, ufull = *ulen;
        *len = full * amount;
        *ulen = ufull * amount;
        // Origin 1 keeps the far end fixed. A 200 wide bar at 0.25 is 50 wide and starts at 150;
        // the uv shifts alike, so the picture is uncovered rather than squeezed.
        if (fillOrigin == 1) {
            *pos += full - *len;
            *upos += ufull - *ulen;
        }
        ctx.AddRect(part, partUv, c, tex);
        return;
    }
    // Radial: a fan from the centre, swept from the origin edge, cut by the rectangle.
    static const glm::vec2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // Origins 0 to 3 are bottom, right, top and left; other values are clamped into that range.
    glm::vec2 dir0 = starts[std::clamp(fillOrigin, 0, 3)];
    const float pi = 3.14159265358979f;
    float a0 = std::atan2(dir0.y, dir0.x);
    // Angles grow counter-clockwise with y up, hence the negative sweep for clockwise.
    float sweep = amount * 2.f * pi * (fillClockwise ? -1.f : 1.f);
    glm::vec2 center = r.center(), half = r.size() * 0.5f;
    // Finds where a ray from the centre leaves the rectangle: the nearer of the vertical and
    // horizontal sides. The large fallback keeps a ray parallel to a side from dividing by almost
    // zero.
    auto boundary = [&](float a) {
        glm::vec2 d{std::cos(a), std::sin(a)};
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f;
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f;
        return center + d * std::min(tx, ty);
    };
    std::vector<float> angles{a0};
    // The corners crossed on the way, in sweep order.
    std::vector<float> corners;
    for (glm::vec2 corner : {glm::vec2(half.x, half.y), glm::vec2(-half.x, half.y), glm::vec2(-half.x, -half.y),
                             glm::vec2(half.x, -half.y)}) {
        float ca = std::atan2(corner.y, corner.x);
        // The corner's angle relative to the start, shifted by full turns until it lies in the
        // sweep's direction. From the bottom, clockwise, a quarter of a square sweeps -90 degrees:
        // the bottom left corner at -45 is kept, the top left at -135 is not.
        float delta = ca - a0;
        if (sweep < 0) {
            while (delta > 0) delta -= 2 * pi;
            if (delta > sweep) corners.push_back(delta);
        } else {
            while (delta < 0) delta += 2 * pi;
            if (delta < sweep) corners.push_back(delta);
        }
    }
    // Corners were tested in a fixed order; the fan's outline needs them by distance from the
    // start, or its triangles would overlap.
    std::sort(corners.begin(), corners.end(), [&](float x, float y) { return std::fabs(x) < std::fabs(y); });
    for (float d : corners) angles.push_back(a0 + d);
    // The end angle closes the sweep. In the quarter example the fan is centre, bottom middle,
    // bottom left corner, left middle.
    angles.push_back(a0 + sweep);
    std::vector<glm::vec2> fan{center};
    for (float a : angles) fan.push_back(boundary(a));
    ctx.AddFan(fan, r, uv, c, tex);
}

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !texture) return;
    rt->anchorMax = rt->anchorMin;
    // Counts just the part of the texture shown: 256 pixels with a uv width of 0.5 give 128 units.
    rt->sizeDelta = {texture->width() * uvRect.width, texture->height() * uvRect.height};
}

void RawImage::Populate(const UIDrawContext& ctx) {
    // Without a texture uvRect is ignored and the rectangle is plain colour.
    ctx.AddRect(ctx.frame.rect, texture ? uvRect : Rect{0, 0, 1, 1}, drawColor(ctx),
                texture ? texture : UIDrawList::WhiteTexture());
}

} // namespace tw
