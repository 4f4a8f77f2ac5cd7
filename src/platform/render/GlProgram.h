// A linked GL program with its uniform locations looked up once, for the GL renderer and the UI's GL backend.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tw {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's or linker's log in `log`.
    bool build(const std::string& vertexSource, const std::string& fragmentSource, std::string& log);
    // The same in two steps: `start` hands the sources to the driver without waiting (a browser compiles them in
    // its graphics process meanwhile), `finish` asks how it went. Until then the program is not valid.
    void start(const std::string& vertexSource, const std::string& fragmentSource);
    bool finish(std::string& log);
    bool valid() const { return id_ != 0; }
    // Lets go of the program without deleting it: its context may already be gone.
    void abandon() { id_ = pending_ = pendingVertex_ = pendingFragment_ = 0; }
    void use() const;
    int location(const std::string& name);

    void set(const std::string& name, int v);
    void set(const std::string& name, float v);
    void set(const std::string& name, const glm::vec2& v);
    void set(const std::string& name, const glm::vec3& v);
    void set(const std::string& name, const glm::vec4& v);
    void set(const std::string& name, const glm::mat3& v);
    void set(const std::string& name, const glm::mat4& v);
    void setArray(const std::string& name, const glm::vec3* v, int count);

private:
    uint32_t id_ = 0;
    uint32_t pending_ = 0, pendingVertex_ = 0, pendingFragment_ = 0;
    std::unordered_map<std::string, int> locations_;
};

} // namespace tw
