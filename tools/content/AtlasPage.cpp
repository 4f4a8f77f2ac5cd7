/*
 * Packs drawn sprites onto one page and describes it in JSON. PackAtlas sorts the sprites, lets
 * Shelve try each power-of-two width, keeps the best layout and copies every sprite into its cell
 * with BlitExtruded. Cells are matched to sprites by index, so the sorted order must not change
 * between layout and drawing. BleedColourIntoTransparency is a separate step for a single image
 * and has to run before packing, since the padding repeats edge pixels as they are.
 */
#include "content/AtlasPage.h"

#include "content/Report.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace tw::content {

namespace {

// The top left corner of the padded cell. The sprite itself starts kAtlasPadding further right and
// down.
struct Placement {
    int x = 0, y = 0;
};

struct Layout {
    int width = 0, height = 0;
    std::vector<Placement> cells; // by index into the sorted sprites
};

// Gives the smallest power of two not below v: 64 stays 64, 65 becomes 128, and 0 gives 1.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Shelves left to right, top to bottom, tallest sprites first. Fails (nullopt) when wider than `width` or taller
// than `maxHeight`.
std::optional<Layout> Shelve(const std::vector<AtlasSprite>& sprites, int width, int maxHeight) {
    Layout layout;
    layout.width = width;
    // x is the next free column, y the top of the current shelf and shelf its height so far.
    int x = 0, y = 0, shelf = 0;
    for (const AtlasSprite& s : sprites) {
        int w = s.image.width + 2 * kAtlasPadding, h = s.image.height + 2 * kAtlasPadding;
        // Such a sprite fits no shelf. Once this is ruled out, a sprite moved to a new shelf
        // always fits there.
        if (w > width) return std::nullopt;
        // At width 64, a cell 40 wide followed by one 30 wide needs 70, so the second starts a new
        // shelf below the first.
        if (x + w > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        layout.cells.push_back({x, y});
        x += w;
        shelf = std::max(shelf, h);
    }
    // Rounded up before the limit is tested: with a limit of 2048, a height of 1100 becomes 2048
    // and passes, while 2100 becomes 4096 and fails.
    layout.height = NextPowerOfTwo(y + shelf);
    if (layout.height > maxHeight) return std::nullopt;
    return layout;
}

// The sprite at `origin` plus its padding: every padding pixel repeats the nearest edge pixel.
void BlitExtruded(Image& page, const Image& sprite, Placement cell) {
    for (int y = -kAtlasPadding; y < sprite.height + kAtlasPadding; ++y)
        for (int x = -kAtlasPadding; x < sprite.width + kAtlasPadding; ++x) {
            // Clamping sends column -1 or -2 to column 0, and a corner of the padding to the
            // corner pixel. The sprite must be at least 1x1, or the clamp range would be empty.
            const uint8_t* from = sprite.at(std::clamp(x, 0, sprite.width - 1), std::clamp(y, 0, sprite.height - 1));
            std::copy(from, from + 4, page.at(cell.x + kAtlasPadding + x, cell.y + kAtlasPadding + y));
        }
}

} // namespace

void BleedColourIntoTransparency(Image& image, int passes) {
    std::vector<uint8_t> known(static_cast<size_t>(image.width) * image.height);
    // Any alpha above 0 counts as visible, however faint, and such pixels keep their colour.
    for (size_t i = 0; i < known.size(); ++i) known[i] = image.pixels[i * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Results go into copies, so a pixel filled in this pass becomes a source only in the
        // next. Colour thus spreads one pixel per pass in all eight directions, whatever the scan
        // order.
        Bytes next = image.pixels;
        std::vector<uint8_t> nextKnown = known;
        bool changed = false;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                size_t i = static_cast<size_t>(y) * image.width + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                        size_t j = static_cast<size_t>(ny) * image.width + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += image.pixels[j * 4 + c];
                        ++count;
                    }
                if (count == 0) continue;
                // Adding half the count rounds to the nearest value: a sum of 5 over 2 pixels
                // gives 3, not 2. Only the three colour bytes are written, so alpha stays 0.
                for (int c = 0; c < 3; ++c) next[i * 4 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
                nextKnown[i] = 1;
                changed = true;
            }
        image.pixels = std::move(next);
        known = std::move(nextKnown);
        // Nothing changes once every pixel is known, or when the image has no visible pixel to
        // start from.
        if (!changed) break;
    }
}

PackedAtlas PackAtlas(std::vector<AtlasSprite> sprites, int maxSide, const std::string& pageName) {
    if (sprites.empty()) throw ContentError("an atlas needs at least one sprite");
    std::set<std::string> names;
    for (const AtlasSprite& s : sprites)
        if (!names.insert(s.name).second) throw ContentError(fmt::format("sprite \"{}\" is given twice", s.name));
    std::vector<AtlasSprite> order = std::move(sprites);
    // Names are unique by now, so the last comparison settles every tie and the page does not
    // depend on the order of the input.
    std::sort(order.begin(), order.end(), [](const AtlasSprite& a, const AtlasSprite& b) {
        if (a.image.height != b.image.height) return a.image.height > b.image.height;
        if (a.image.width != b.image.width) return a.image.width > b.image.width;
        return a.name < b.name;
    });

    std::optional<Layout> best;
    for (int width = 64; width <= maxSide; width *= 2) {
        std::optional<Layout> layout = Shelve(order, width, maxSide);
        if (!layout) continue;
        auto area = [](const Layout& l) { return static_cast<long>(l.width) * l.height; };
        auto skew = [](const Layout& l) { return std::abs(l.width - l.height); };
        // A full tie keeps the earlier, narrower layout: 64x128 is not replaced by 128x64.
        if (!best || area(*layout) < area(*best) || (area(*layout) == area(*best) && skew(*layout) < skew(*best)))
            best = std::move(layout);
    }
    if (!best) {
        // Only a hint for the message: the sum can be below the page's area, because shelves leave
        // gaps.
        long pixels = 0;
        for (const AtlasSprite& s : order)
            pixels += static_cast<long>(s.image.width + 2 * kAtlasPadding) * (s.image.height + 2 * kAtlasPadding);
        // `order` is tallest first: the sprites most worth shrinking lead the list.
        std::string largest;
        for (size_t i = 0; i < std::min<size_t>(order.size(), 3); ++i)
            largest += fmt::format("{}\"{}\" {}x{}", i ? ", " : "", order[i].name, order[i].image.width,
                                   order[i].image.height);
        throw ContentError(fmt::format("{} sprites ({} pixels with padding) do not fit one {}x{} page; the tallest: {}",
                                       order.size(), pixels, maxSide, maxSide, largest));
    }

    PackedAtlas atlas;
    // Zero-filled, so the gaps between cells are fully transparent.
    atlas.page = {best->width, best->height, Bytes(static_cast<size_t>(best->width) * best->height * 4, 0)};
    // Sorts indices instead of the sprites, because best->cells still follows `order`.
    std::vector<size_t> byName(order.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return order[a].name < order[b].name; });

    atlas.json["page"] = pageName;
    atlas.json["sprites"] = nlohmann::ordered_json::array();
    for (size_t i : byName) {
        const AtlasSprite& s = order[i];
        Placement cell = best->cells[i];
        BlitExtruded(atlas.page, s.image, cell);
        nlohmann::ordered_json entry;
        entry["name"] = s.name;
        // The rectangle leaves out the padding: a sprite in the cell at 0, 0 starts at 2, 2.
        entry["rect"] = {cell.x + kAtlasPadding, cell.y + kAtlasPadding, s.image.width, s.image.height};
        if (s.pivot) entry["pivot"] = {(*s.pivot)[0], (*s.pivot)[1]};
        if (s.border) entry["border"] = *s.border;
        atlas.json["sprites"].push_back(std::move(entry));
    }
    return atlas;
}

} // namespace tw::content
