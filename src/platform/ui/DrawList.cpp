/*
 * Turns UI shapes into one shared vertex and index buffer, cut into commands that draw one texture
 * each. The context maps a graphic's local corners to screen pixels and hands them to the list,
 * which opens or extends a command and then adds vertices and indices. Command order is draw
 * order, so only neighbouring shapes with the same texture share a command.
 */
#include "platform/ui/DrawList.h"

#include <cmath>

namespace tw {

void UIDrawList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

const std::shared_ptr<Texture>& UIDrawList::WhiteTexture() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->setName("ui-white");
        return t;
    }();
    return white;
}

// Must run before the indices are pushed, since a new command takes the current index count as its
// start. Callers then raise indexCount by what they push, which keeps each command's range
// contiguous.
void UIDrawList::beginRun(const std::shared_ptr<Texture>& texture) {
    const auto& tex = texture ? texture : WhiteTexture();
    if (commands_.empty() || commands_.back().texture != tex)
        commands_.push_back({tex, static_cast<uint32_t>(indices_.size()), 0});
}

void UIDrawList::AddQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 pos[4], const glm::vec2 uv[4],
                         uint32_t color, const glm::vec4& clip) {
    beginRun(texture);
    auto base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({pos[i], uv[i], color, clip});
    // Two triangles sharing the diagonal from corner 0 to corner 2. With 8 vertices already
    // stored, the indices are 8, 9, 10 and 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    commands_.back().indexCount += 6;
}

void UIDrawList::AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<UIVertex>& verts,
                              const std::vector<uint32_t>& indices) {
    // Returning before beginRun avoids leaving a command with no indices.
    if (indices.empty()) return;
    beginRun(texture);
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), verts.begin(), verts.end());
    for (uint32_t i : indices) indices_.push_back(base + i);
    commands_.back().indexCount += static_cast<uint32_t>(indices.size());
}

void UIDrawList::Append(const UIDrawList& other, glm::vec2 offset, const Color& tint, bool replaceRgb) {
    for (const auto& cmd : other.commands_) {
        beginRun(cmd.texture);
        auto base = static_cast<uint32_t>(vertices_.size());
        // Vertices of this command: gather the ones its indices use, in order of first use.
        std::vector<int> remap(other.vertices_.size(), -1);
        // The remap table starts afresh for each command, so a vertex used by two commands is
        // copied once for each.
        for (uint32_t k = 0; k < cmd.indexCount; ++k) {
            uint32_t src = other.indices_[cmd.firstIndex + k];
            if (remap[src] < 0) {
                remap[src] = static_cast<int>(vertices_.size() - base);
                UIVertex v = other.vertices_[src];
                v.position += offset;
                float c[4] = {(v.color & 255) / 255.f, ((v.color >> 8) & 255) / 255.f, ((v.color >> 16) & 255) / 255.f,
                              (v.color >> 24) / 255.f};
                // With replaceRgb the source colour is dropped and only its alpha survives, scaled
                // by the tint's: alpha byte 51 is 0.2, and a tint alpha of 0.5 gives 0.1.
                Color out = replaceRgb ? Color{tint.r, tint.g, tint.b, tint.a * c[3]}
                                       : Color{c[0] * tint.r, c[1] * tint.g, c[2] * tint.b, c[3] * tint.a};
                v.color = out.rgba8();
                vertices_.push_back(v);
            }
            indices_.push_back(base + static_cast<uint32_t>(remap[src]));
        }
        commands_.back().indexCount += cmd.indexCount;
    }
}

// The first matrix column is where a local step of 1 along x lands. Taking its length keeps the
// result right under rotation: (0, 2) gives 2.
float UIDrawContext::pixelsPerUnit() const { return glm::length(glm::vec2(frame.toScreen[0])); }

void UIDrawContext::AddRect(const Rect& local, const Rect& uv, const Color& color,
                            const std::shared_ptr<Texture>& texture) const {
    if (local.width <= 0 || local.height <= 0) return;
    glm::vec2 corners[4] = {{local.xMin(), local.yMin()},
                            {local.xMin(), local.yMax()},
                            {local.xMax(), local.yMax()},
                            {local.xMax(), local.yMin()}};
    glm::vec2 pos[4];
    bool round = snap();
    for (int i = 0; i < 4; ++i) {
        pos[i] = ToScreen(corners[i]);
        // Rounding is limited to axis-aligned frames, where it keeps edges on whole pixels;
        // rotated corners would be bent out of shape.
        if (round) pos[i] = glm::vec2(std::round(pos[i].x), std::round(pos[i].y));
    }
    // Textures keep their top row first, so v is flipped here once for every graphic.
    glm::vec2 uvs[4] = {{uv.xMin(), 1.f - uv.yMin()},
                        {uv.xMin(), 1.f - uv.yMax()},
                        {uv.xMax(), 1.f - uv.yMax()},
                        {uv.xMax(), 1.f - uv.yMin()}};
    list->AddQuad(texture, pos, uvs, color.rgba8(), clip);
}

void UIDrawContext::AddFan(const std::vector<glm::vec2>& points, const Rect& local, const Rect& uv, const Color& color,
                           const std::shared_ptr<Texture>& texture) const {
    if (points.size() < 3 || local.width <= 0 || local.height <= 0) return;
    std::vector<UIVertex> verts;
    std::vector<uint32_t> idx;
    uint32_t c = color.rgba8();
    for (auto& p : points) {
        // The size check above keeps this division away from zero. With local x starting at 10 and
        // width 20, a point at 15 gives 0.25.
        glm::vec2 t = (p - local.min()) / local.size();
        glm::vec2 tex{uv.x + t.x * uv.width, 1.f - (uv.y + t.y * uv.height)};
        verts.push_back({ToScreen(p), tex, c, clip});
    }
    // n points give n - 2 triangles: five points make (0,1,2), (0,2,3) and (0,3,4).
    for (uint32_t i = 1; i + 1 < points.size(); ++i) idx.insert(idx.end(), {0u, i, i + 1});
    list->AddTriangles(texture, verts, idx);
}

} // namespace tw
