// Built only with SDL2 and GL (the window backend).
#if AERODROME_HAVE_SDL
#include "engine/backend/GlProgram.h"

#include <vector>

namespace Engine {
namespace {

// Returns the shader, which the caller must delete, or 0 with the driver's log in `error` and
// nothing left to free.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char is kept, so an absent log still reads as an empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program != 0) glDeleteProgram(program);
}

bool GlProgram::Build(const std::string& name, const char* vertexBody, const char* fragmentBody, bool es, std::string& error) {
    // GLSL wants the version line ahead of other code, so the bodies must not bring their own.
    const std::string header = es ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n" : "#version 330 core\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexBody, error);
    if (vs == 0) {
        error = name + ": " + error;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragmentBody, error);
    if (fs == 0) {
        // No object owns the vertex shader yet, so this exit has to delete it.
        glDeleteShader(vs);
        error = name + ": " + error;
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here and go away with the program, so these calls serve
    // both link outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = name + ": link: " + log;
        glDeleteProgram(program);
        // Zero keeps the destructor from deleting the same program again.
        program = 0;
        return false;
    }
    return true;
}

// Looks each name up in GL once. A name the program does not use is cached as -1, which the
// glUniform calls silently ignore.
GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint location = glGetUniformLocation(program, name);
    uniforms[name] = location;
    return location;
}

}  // namespace Engine

#endif  // AERODROME_HAVE_SDL
