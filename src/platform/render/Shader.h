// A full-screen pass: a GLSL fragment shader run over a render image by `Graphics::Blit` (post effects).
//
// The source is the body only, without a version line: the renderer puts the GLSL 3.30 or GLSL ES 3.00 header
// in front of it together with these declarations, so one source serves desktop, browser and phone:
//   uniform sampler2D _MainTex;   // the source image
//   uniform vec2 _MainTexSize;    // its size in pixels
//   in vec2 uv;                   // 0..1 across the destination, origin at the bottom left
//   out vec4 fragColor;
// Every float of the material (`Material::SetFloat`) reaches the uniform float of the same name.
#pragma once

#include <memory>
#include <string>

namespace tw {

class Shader {
public:
    Shader(std::string name, std::string fragmentSource);

    const std::string& name() const { return name_; }
    const std::string& fragmentSource() const { return source_; }
    // Unique for the life of the process; renderers key their compiled programs on it.
    unsigned id() const { return id_; }

    // Whether the current renderer can run it: the GL renderer compiles it (once) and says whether that worked;
    // without a renderer nothing is supported.
    bool isSupported() const;

    // Shaders by name, for scenes and templates that name theirs.
    static void Register(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Shader> Find(const std::string& name);

private:
    std::string name_;
    std::string source_;
    unsigned id_;
};

} // namespace tw
