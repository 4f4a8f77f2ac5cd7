// An RGBA8 image in memory, uploaded to the GPU by the renderer the first time it is drawn. A texture made from
// PNG or JPG bytes keeps those (small) bytes and decodes its pixels only when they are first asked for; once the
// GPU has them, the renderer lets the decoded pixels go, and a new GL context decodes them again.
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

    // Takes PNG or JPG bytes; replaces size and pixels. False (texture unchanged) when they are not an image.
    // The pixels are decoded when first read; bytes whose header is sound but whose body does not decode give a
    // logged, opaque magenta picture of the stated size.
    bool LoadImage(const uint8_t* data, size_t size);
    static std::shared_ptr<Texture> FromImage(const uint8_t* data, size_t size, std::string name = {});

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the top, 4 bytes a pixel.
    const std::vector<uint8_t>& pixels() const {
        if (pixels_.empty() && encoded_) decode();
        return pixels_;
    }
    // Changed pixels cannot be decoded again: from now on they are kept.
    std::vector<uint8_t>& mutablePixels() {
        pixels();
        encoded_.reset();
        ++revision_;
        return pixels_;
    }
    // For the renderer once the GPU has the picture: frees the decoded pixels when the bytes they came from can
    // give them again. True when they were freed.
    bool releaseDecodedPixels();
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
    void decode() const;

    std::string name_;
    int width_, height_;
    mutable std::vector<uint8_t> pixels_;
    std::shared_ptr<const std::vector<uint8_t>> encoded_; // PNG or JPG bytes the pixels decode from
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
