// A linked OpenGL shader program, with its uniform locations looked up once.
#pragma once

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

    // Compiles and links; false with the driver's message in `error` when it fails.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    void use() const { glUseProgram(id_); }
    // The location of a uniform (-1 when the program has none by that name: setting it is a
    // harmless no-op, as OpenGL defines).
    GLint uniform(const char* name);

private:
    GLuint id_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace engine
