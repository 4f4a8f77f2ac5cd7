/*
 * Computes a soft-edged checker pattern on the CPU and keeps textures in one shared map by name.
 * Both Add and Find go through library(), which makes the built-in entries when it finds the map
 * empty, so they exist before the first lookup or insertion. Callers receive pointers to the
 * shared objects, not copies.
 */
#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tw {

namespace textures {

std::shared_ptr<Texture> Checker(int width, int height, int cellsX, int cellsY, const glm::vec4& a,
                                 const glm::vec4& b) {
    auto t = std::make_shared<Texture>(std::max(1, width), std::max(1, height));
    auto& px = t->mutablePixels();
    const float cw = static_cast<float>(t->width()) / std::max(1, cellsX);
    const float ch = static_cast<float>(t->height()) / std::max(1, cellsY);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            // Distance in pixels to the nearest cell edge on each axis, signed by which cell we are in.
            float fx = (x + 0.5f) / cw, fy = (y + 0.5f) / ch;
            // The sine is zero at each cell edge and, scaled this way, has slope one there, so it
            // approximates the pixel distance; a 32-pixel cell peaks near 10.2.
            float sx = std::sin(fx * 3.14159265f) * cw / 3.14159265f;
            float sy = std::sin(fy * 3.14159265f) * ch / 3.14159265f;
            // The product is positive in cells of `a` and negative in cells of `b`. With 32-pixel
            // cells the centre gives 10.2 * 10.2 / 8 + 0.5, clamped to 1, pure `a`; an edge gives
            // 0.5, an even mix.
            float s = std::clamp(sx * sy / std::max(1.f, std::min(cw, ch) * 0.25f) + 0.5f, 0.f, 1.f);
            glm::vec4 c = glm::mix(b, a, s);
            for (int i = 0; i < 4; ++i)
                px[(static_cast<size_t>(y) * t->width() + x) * 4 + i] =
                    static_cast<uint8_t>(std::clamp(c[i], 0.f, 1.f) * 255.f + 0.5f);
        }
    t->setMipmaps(true);
    return t;
}

} // namespace textures

namespace {
std::map<std::string, std::shared_ptr<Texture>>& library() {
    static std::map<std::string, std::shared_ptr<Texture>> lib;
    if (lib.empty()) {
        auto white = std::make_shared<Texture>(1, 1);
        white->setName("builtin/white");
        lib["builtin/white"] = white;
        auto checker = textures::Checker(256, 256, 8, 8, {0.86f, 0.87f, 0.89f, 1}, {0.70f, 0.72f, 0.76f, 1});
        checker->setName("builtin/checker");
        lib["builtin/checker"] = checker;
        // Twice as wide as high: the sphere's u goes once round, v from pole to pole.
        auto ball = textures::Checker(512, 256, 8, 4, {0.99f, 0.97f, 0.92f, 1}, {0.95f, 0.42f, 0.16f, 1});
        ball->setName("builtin/ball");
        lib["builtin/ball"] = ball;
    }
    return lib;
}
} // namespace

void TextureLibrary::Add(const std::string& name, std::shared_ptr<Texture> texture) {
    // An added name that matches a built-in replaces it, since the built-ins are already in the
    // map by then.
    if (texture) library()[name] = std::move(texture);
}

std::shared_ptr<Texture> TextureLibrary::Find(const std::string& name) {
    auto it = library().find(name);
    return it == library().end() ? nullptr : it->second;
}

} // namespace tw
