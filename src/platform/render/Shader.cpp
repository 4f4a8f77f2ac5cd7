/*
 * Numbers shaders as they are constructed, shares them by name through one process-wide map, and
 * passes the question of support on to the current renderer.
 */
#include "platform/render/Shader.h"

#include "platform/render/Renderer.h"

#include <map>

namespace tw {

namespace {
unsigned nextShaderId = 1;
std::map<std::string, std::shared_ptr<Shader>>& registry() {
    static std::map<std::string, std::shared_ptr<Shader>> shaders;
    return shaders;
}
} // namespace

Shader::Shader(std::string name, std::string fragmentSource)
    : name_(std::move(name)), source_(std::move(fragmentSource)), id_(nextShaderId++) {}

bool Shader::isSupported() const {
    Renderer* r = Renderer::Current();
    return r && r->IsShaderSupported(*this);
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    // A repeated name replaces the earlier entry. The pointer is emptied only inside the
    // assignment, after the key was read through it.
    if (shader) registry()[shader->name()] = std::move(shader);
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

} // namespace tw
