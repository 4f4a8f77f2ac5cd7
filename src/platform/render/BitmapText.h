// Text without a font file: a small built-in stroke font (stb_easy_font) rasterised with exact coverage into
// tw::Texture images. For labels baked into the 3D scene and for debug text; the UI toolkit has real fonts.
// ASCII only; '\n' starts a new line.
#pragma once

#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace tw::BitmapText {

// Width and height in pixels of `text` drawn with lines `lineHeight` pixels apart.
glm::vec2 Measure(const std::string& text, float lineHeight);
// Draws `text` into `target` with its top left at (x, y) in texture pixels from the top left, blended over
// what is there.
void Draw(Texture& target, float x, float y, const std::string& text, float lineHeight, const glm::vec4& color);
// A transparent texture just big enough for the text plus `padding` pixels on each side.
std::shared_ptr<Texture> Bake(const std::string& text, float lineHeight, const glm::vec4& color, int padding = 2);

} // namespace tw::BitmapText
