// Textures by name, with a few made in code:
//   "builtin/white"    1x1 white (what an untextured material samples)
//   "builtin/checker"  a grey checker board for floors and test scenes
//   "builtin/ball"     a two-tone pattern wrapped around a sphere, so that a rolling ball visibly turns
#pragma once

#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace tw {

namespace textures {
// Cells with soft (anti-aliased) edges between colours `a` and `b`.
std::shared_ptr<Texture> Checker(int width, int height, int cellsX, int cellsY, const glm::vec4& a, const glm::vec4& b);
} // namespace textures

class TextureLibrary {
public:
    static void Add(const std::string& name, std::shared_ptr<Texture> texture);
    static std::shared_ptr<Texture> Find(const std::string& name);
};

} // namespace tw
