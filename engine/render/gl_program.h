// A linked OpenGL shader program, with its uniform locations looked up once.
#pragma once

#include "engine/log/result.h"

#include <epoxy/gl.h>

#include <map>
#include <string>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on a failure the reason names the program, the stage and the
    // driver's message, and the program stays empty.
    Status build(const char* name, const char* vertexSource, const char* fragmentSource);
    void use() const { glUseProgram(id_); }
    // The location of a uniform (-1 when the program has none by that name: setting it is a
    // harmless no-op, as OpenGL defines).
    GLint uniform(const char* name);

private:
    GLuint id_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace engine
