// A full-screen post-processing step on a camera: after the camera has drawn its picture, each effect in the
// camera's list redraws it from `source` into `destination` (usually through `Graphics::Blit` with a material).
// The last effect's destination is the frame itself. An effect that does not write its destination leaves
// whatever was there, so an effect with nothing to do copies: `Graphics::Blit(source, destination)`.
#pragma once

namespace tw {

class RenderTexture;

class ScreenEffect {
public:
    virtual ~ScreenEffect() = default;
    virtual void Render(RenderTexture& source, RenderTexture& destination) = 0;
};

} // namespace tw
