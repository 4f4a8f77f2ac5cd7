// The UI's draw list: vertices in screen pixels, each with a texture coordinate, a colour and the clip
// rectangle it is cut to, and commands that draw runs of triangles with one texture. Built on the CPU
// (headless too) and drawn by a GPU backend.
#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace tw {

struct UIVertex {
    glm::vec2 position; // screen pixels, origin bottom left
    glm::vec2 uv;       // texture coordinates, v = 0 at the top row of the texture
    uint32_t color;     // r, g, b, a bytes
    glm::vec4 clip;     // xMin, yMin, xMax, yMax in screen pixels
};

struct UIDrawCommand {
    std::shared_ptr<Texture> texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UIDrawList {
public:
    void clear();
    // A quad from four screen corners (bottom left, top left, top right, bottom right) and their uvs.
    void AddQuad(const std::shared_ptr<Texture>& texture, const glm::vec2 pos[4], const glm::vec2 uv[4], uint32_t color,
                 const glm::vec4& clip);
    // Triangles over the given vertices (indices relative to them).
    void AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<UIVertex>& verts,
                      const std::vector<uint32_t>& indices);
    // Appends another list, moved by `offset` pixels, its colours multiplied by `tint`.
    void Append(const UIDrawList& other, glm::vec2 offset, const Color& tint, bool replaceRgb);

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UIDrawCommand>& commands() const { return commands_; }
    bool empty() const { return indices_.empty(); }

    // A 1x1 white texture for untextured shapes.
    static const std::shared_ptr<Texture>& WhiteTexture();
    static constexpr glm::vec4 kNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

private:
    void beginRun(const std::shared_ptr<Texture>& texture);
    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UIDrawCommand> commands_;
};

// Where a graphic draws this frame: its frame on screen, its clip rectangle and its group's alpha.
struct UIDrawContext {
    UIDrawList* list = nullptr;
    ui::Frame frame;
    glm::vec4 clip = UIDrawList::kNoClip;
    float alpha = 1.f;

    bool snap() const { return ui::IsAxisAligned(frame.toScreen); }
    glm::vec2 ToScreen(glm::vec2 local) const { return glm::vec2(frame.toScreen * glm::vec4(local, 0.f, 1.f)); }
    // Screen pixels per local unit along x (the frame's own scale included).
    float pixelsPerUnit() const;
    // A local rectangle with a uv rectangle (origin bottom left, v up, as sprites are given).
    void AddRect(const Rect& local, const Rect& uv, const Color& color, const std::shared_ptr<Texture>& texture) const;
    // A convex polygon (a fan around its first point) with uvs mapped linearly from `local` onto `uv`.
    void AddFan(const std::vector<glm::vec2>& points, const Rect& local, const Rect& uv, const Color& color,
                const std::shared_ptr<Texture>& texture) const;
};

} // namespace tw
