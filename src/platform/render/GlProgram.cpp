/*
 * Builds GL programs from source strings and feeds them uniforms by name. Building has two steps:
 * the first hands both shaders and the link to the driver and keeps the object names as pending,
 * the second asks for the result. A successful link replaces the program in use; a failed one
 * leaves the earlier program and its cached uniform locations as they were. The setters write to
 * whichever program GL has current, so `use` has to come before them.
 */
#include "platform/render/GlProgram.h"

#include "platform/render/GlApi.h"
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <vector>

namespace tw {

namespace {
template <class GetLength, class GetLog> std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the text terminated when GL reports a length of 0, which then reads as
    // an empty log.
    std::vector<char> text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    getLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// Empty when the shader compiled.
std::string compileLog(GLenum kind, GLuint s) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return "";
    return std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
           infoLog(s, glGetShaderiv, glGetShaderInfoLog);
}
} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
    if (pending_) {
        glDeleteProgram(pending_);
        glDeleteShader(pendingVertex_);
        glDeleteShader(pendingFragment_);
    }
}

bool GlProgram::build(const std::string& vertexSource, const std::string& fragmentSource, std::string& log) {
    start(vertexSource, fragmentSource);
    return finish(log);
}

void GlProgram::start(const std::string& vertexSource, const std::string& fragmentSource) {
    // A second start first settles the earlier pair, so its GL objects are not leaked. If that
    // pair linked, it serves as the program until the new one is finished.
    if (pending_) {
        std::string dropped;
        finish(dropped);
    }
    pendingVertex_ = compile(GL_VERTEX_SHADER, vertexSource);
    pendingFragment_ = compile(GL_FRAGMENT_SHADER, fragmentSource);
    pending_ = glCreateProgram();
    glAttachShader(pending_, pendingVertex_);
    glAttachShader(pending_, pendingFragment_);
    glLinkProgram(pending_);
}

bool GlProgram::finish(std::string& log) {
    // With nothing pending this reports on the program already held and leaves `log` alone, so a
    // repeated call does no harm.
    if (!pending_) return valid();
    // Only the link is asked how it went: in a browser every such question waits for the graphics process to
    // catch up. A shader that does not compile fails the link, and only then is each shader asked for its log.
    const GLuint p = pending_, vs = pendingVertex_, fs = pendingFragment_;
    // Cleared before the outcome is known: on either path nothing stays pending that the
    // destructor would delete a second time.
    pending_ = pendingVertex_ = pendingFragment_ = 0;
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        log = compileLog(GL_VERTEX_SHADER, vs);
        if (log.empty()) log = compileLog(GL_FRAGMENT_SHADER, fs);
        if (log.empty()) log = "link: " + infoLog(p, glGetProgramiv, glGetProgramInfoLog);
    }
    // GL keeps an attached shader until its program goes, so a linked program is not hurt by this.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!ok) {
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one link; the new program may number the same names differently.
    locations_.clear();
    return true;
}

void GlProgram::use() const { glUseProgram(id_); }

int GlProgram::location(const std::string& name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name.c_str());
    // A name the program lacks is stored as -1, which glUniform calls ignore, so setting it does
    // nothing and is not looked up again.
    locations_[name] = loc;
    return loc;
}

void GlProgram::set(const std::string& name, int v) { glUniform1i(location(name), v); }
void GlProgram::set(const std::string& name, float v) { glUniform1f(location(name), v); }
void GlProgram::set(const std::string& name, const glm::vec2& v) { glUniform2fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const std::string& name, const glm::vec3& v) { glUniform3fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const std::string& name, const glm::vec4& v) { glUniform4fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const std::string& name, const glm::mat3& v) {
    glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::set(const std::string& name, const glm::mat4& v) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}
// `v` must point to at least one vector; `count` of them are read as consecutive floats.
void GlProgram::setArray(const std::string& name, const glm::vec3* v, int count) {
    glUniform3fv(location(name), count, glm::value_ptr(v[0]));
}

} // namespace tw
