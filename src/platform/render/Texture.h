// An RGBA8 image in memory, uploaded to the GPU by the renderer the first time it is drawn.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

class Texture : public Object {
public:
    Texture(int width, int height);
    ~Texture() override;

    // Decodes PNG or JPG bytes; replaces size and pixels. False (texture unchanged) when they do not decode.
    bool LoadImage(const uint8_t* data, size_t size);
    static std::shared_ptr<Texture> FromImage(const uint8_t* data, size_t size, std::string name = {});

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the top, 4 bytes a pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() {
        ++revision_;
        return pixels_;
    }
    void resize(int width, int height);
    bool linearFilter() const { return linearFilter_; }
    void setLinearFilter(bool on) { linearFilter_ = on; }
    bool mipmaps() const { return mipmaps_; }
    void setMipmaps(bool on) { mipmaps_ = on; }
    // Repeat (tile) outside 0..1 instead of clamping to the edge.
    bool repeat() const { return repeat_; }
    void setRepeat(bool on) { repeat_ = on; }

    // Bumped whenever the pixels change, so the GPU copy is refreshed.
    unsigned revision() const { return revision_; }
    // Slot for the renderer's GPU handle; the renderer frees it through `gpuRelease` when the texture goes.
    // Handles belong to one GL context: `gpuContext` names it, and a handle from a context that has ended
    // (`currentGpuContext` moved on) is neither used nor freed. See platform/render/GlTextures.h.
    uint32_t gpuHandle = 0;
    unsigned gpuRevision = 0;
    unsigned gpuContext = 0;
    static inline void (*gpuRelease)(uint32_t handle) = nullptr;
    static inline unsigned currentGpuContext = 0;

private:
    std::string name_;
    int width_, height_;
    std::vector<uint8_t> pixels_;
    bool linearFilter_ = true;
    bool mipmaps_ = false;
    bool repeat_ = false;
    unsigned revision_ = 1;
};

// A rectangle of a texture with a pivot, as drawn by the UI and sprite renderers.
class Sprite : public Object {
public:
    Sprite(std::shared_ptr<Texture> texture, float x, float y, float w, float h, float pivotX = 0.5f,
           float pivotY = 0.5f);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // The rectangle in texture pixels, origin at the bottom left as in every screen space here.
    float x() const { return x_; }
    float y() const { return y_; }
    float width() const { return w_; }
    float height() const { return h_; }
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    // Nine-slice borders in pixels: left, bottom, right, top.
    float border[4] = {0, 0, 0, 0};
    std::shared_ptr<Sprite> Clone() const;

private:
    std::shared_ptr<Texture> texture_;
    std::string name_;
    float x_, y_, w_, h_, pivotX_, pivotY_;
};

} // namespace tw
