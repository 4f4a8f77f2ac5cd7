/*
 * Holds an image in one of two states: pixels alone, or encoded bytes from which the pixels can be
 * rebuilt. Loading checks the header and stores the bytes; the first read of the pixels runs the
 * decoder, and releasing them returns to the bytes-only state until the next read. Editing or
 * resizing drops the bytes, as they no longer describe the picture.
 */
#include "platform/render/Texture.h"

#include "platform/log/Log.h"

#include <stb/stb_image.h>

#include <climits>

namespace tw {

Texture::Texture(int width, int height) : width_(width), height_(height) {
    pixels_.assign(static_cast<size_t>(width) * height * 4, 255);
}

Texture::~Texture() {
    if (gpuHandle && gpuRelease && gpuContext != 0 && gpuContext == currentGpuContext) gpuRelease(gpuHandle);
}

void Texture::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // If the old bytes stayed, releasing the pixels would bring back the old picture, or magenta
    // when its size differs.
    encoded_.reset();
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    ++revision_;
}

bool Texture::LoadImage(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, n = 0;
    // 16384 a side is what GPUs take; a header that states more is not a picture this game draws.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return false;
    width_ = w;
    height_ = h;
    encoded_ = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    pixels_.clear();
    pixels_.shrink_to_fit();
    ++revision_;
    return true;
}

// Needs encoded_ to be set; pixels() tests that first. The revision stays the same because the
// picture does.
void Texture::decode() const {
    int w = 0, h = 0, n = 0;
    stbi_uc* decoded = stbi_load_from_memory(encoded_->data(), static_cast<int>(encoded_->size()), &w, &h, &n, 4);
    // A size other than the header's would leave pixels_ out of step with width_ and height_, so
    // it counts as a failure.
    if (decoded && w == width_ && h == height_) {
        pixels_.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
    } else {
        Log::Error("Image " + (name_.empty() ? std::string("without a name") : name_) +
                   " does not decode; drawn magenta");
        pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
        for (size_t i = 0; i < pixels_.size(); i += 4) {
            pixels_[i] = 255;
            pixels_[i + 1] = 0;
            pixels_[i + 2] = 255;
            pixels_[i + 3] = 255;
        }
    }
    if (decoded) stbi_image_free(decoded);
}

bool Texture::releaseDecodedPixels() {
    if (!encoded_ || pixels_.empty()) return false;
    // Swapping with an empty vector gives the memory back, which clear() alone would not do.
    std::vector<uint8_t>().swap(pixels_);
    return true;
}

std::shared_ptr<Texture> Texture::FromImage(const uint8_t* data, size_t size, std::string name) {
    auto t = std::make_shared<Texture>(2, 2);
    if (!t->LoadImage(data, size)) return nullptr;
    t->setName(std::move(name));
    return t;
}

Sprite::Sprite(std::shared_ptr<Texture> texture, float x, float y, float w, float h, float pivotX, float pivotY)
    : texture_(std::move(texture)), x_(x), y_(y), w_(w), h_(h), pivotX_(pivotX), pivotY_(pivotY) {}

// The clone shares the texture, so edits to its pixels show in both sprites.
std::shared_ptr<Sprite> Sprite::Clone() const {
    auto s = std::make_shared<Sprite>(texture_, x_, y_, w_, h_, pivotX_, pivotY_);
    s->name_ = name_ + "(Clone)";
    for (int i = 0; i < 4; ++i) s->border[i] = border[i];
    return s;
}

} // namespace tw
