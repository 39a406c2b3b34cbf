/*
 * Builds OpenGL programs from vertex and fragment source and remembers their uniform locations.
 * Both stages compile before anything is linked, and each failure frees what was made so far and
 * returns the driver's log. All of it, the destructor included, needs the OpenGL context to be
 * current.
 */
#include "engine/render/gl_program.h"

#include <vector>

namespace engine {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero; with no log the buffer is still one zero
    // byte, which reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
              : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// A compiled shader of one stage.
Result<GLuint> compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader, so it is read before the shader is deleted.
        std::string reason = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                             infoLog(shader, false);
        glDeleteShader(shader);
        return fail(std::move(reason));
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) {
        glDeleteProgram(id_);
    }
}

Status GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource) {
    const Result<GLuint> vertex = compile(GL_VERTEX_SHADER, vertexSource);
    if (!vertex) {
        return fail(std::string(name) + " program, " + vertex.reason());
    }
    const Result<GLuint> fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        glDeleteShader(*vertex);
        return fail(std::string(name) + " program, " + fragment.reason());
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vertex);
    glAttachShader(program, *fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; OpenGL frees it when the program goes.
    glDeleteShader(*vertex);
    glDeleteShader(*fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string reason = std::string(name) + " program, link: " + infoLog(program, true);
        glDeleteProgram(program);
        return fail(std::move(reason));
    }
    // The old program is replaced only after a successful link, so a failed rebuild leaves it and
    // its locations in use.
    if (id_) {
        glDeleteProgram(id_);
    }
    id_ = program;
    // Locations hold for one linked program, and the new one may number them differently.
    uniforms_.clear();
    return {};
}

GLint GlProgram::uniform(const char* name) {
    const auto it = uniforms_.find(name);
    if (it != uniforms_.end()) {
        return it->second;
    }
    const GLint location = glGetUniformLocation(id_, name);
    // A missing name is stored as -1 too, so it is not asked for again.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace engine
