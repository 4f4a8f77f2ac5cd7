#include "platform/render/Texture.h"

#include <stb/stb_image.h>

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
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    ++revision_;
}

bool Texture::LoadImage(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, n = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!decoded) return false;
    width_ = w;
    height_ = h;
    pixels_.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
    stbi_image_free(decoded);
    ++revision_;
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

std::shared_ptr<Sprite> Sprite::Clone() const {
    auto s = std::make_shared<Sprite>(texture_, x_, y_, w_, h_, pivotX_, pivotY_);
    s->name_ = name_ + "(Clone)";
    for (int i = 0; i < 4; ++i) s->border[i] = border[i];
    return s;
}

} // namespace tw
