#pragma once
// A linked shader program written once for GLSL 330 core and GLSL ES 3.00 (the version line is chosen at load).
#include <map>
#include <string>

#include "engine/backend/GlApi.h"

namespace Engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `es` picks "#version 300 es" (with default precisions) over "#version 330 core".
    bool Build(const std::string& name, const char* vertexBody, const char* fragmentBody, bool es, std::string& error);
    void Use() const { glUseProgram(program); }
    GLint Uniform(const char* name);
    GLuint id() const { return program; }

private:
    GLuint program = 0;
    std::map<std::string, GLint> uniforms;
};

}  // namespace Engine
