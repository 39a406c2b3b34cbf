// Drawing the interface with OpenGL 3.3 core through libepoxy.
#include "engine/ui/ui_painter.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

namespace engine {
namespace {

// Draws a mesh's runs in order, so that later ones blend over earlier ones. `make` builds the
// program, the vertex layout and a white texture; `draw` then drops the textures of dead pictures,
// sends the atlas and the vertices where they changed, and issues the draw calls. Pictures get
// their textures on demand through `textureFor`. Texture unit 1 holds the atlas and unit 0 the
// run's picture, so glyphs and images can share a call.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in float glyph;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
out float vGlyph;
void main() {
    vUv = uv;
    vColor = color;
    vGlyph = glyph;
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A glyph takes its colour from the vertex and only its alpha from the atlas. A picture is
// multiplied by the vertex colour in all four channels, so a white texture leaves the plain vertex
// colour.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vGlyph;
uniform sampler2D picture;
uniform sampler2D atlas;
out vec4 fragment;
void main() {
    if (vGlyph > 0.5) {
        fragment = vec4(vColor.rgb, vColor.a * texture(atlas, vUv).r);
    } else {
        fragment = texture(picture, vUv) * vColor;
    }
}
)";

// Leaves the new texture bound to the active unit, so the caller must select the right unit first.
// The caller owns the name.
GLuint makeTexture(GLint internalFormat, int width, int height, GLenum format, const void* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed. With GL's default alignment of 4, one-byte rows whose width is not
    // a multiple of 4 would come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // No mipmaps are made, and GL's default minifying filter needs them; without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

Result<std::unique_ptr<UiPainter>> UiPainter::make() {
    std::unique_ptr<UiPainter> painter(new UiPainter());
    if (Status built = painter->program_.build("interface", kVertexShader, kFragmentShader);
        !built) {
        return built.failure();
    }
    // glUniform1i writes to the program in use. The program keeps these unit numbers, so they are
    // set only once.
    painter->program_.use();
    glUniform1i(painter->program_.uniform("picture"), 0);
    glUniform1i(painter->program_.uniform("atlas"), 1);
    painter->screenUniform_ = painter->program_.uniform("screen");
    glUseProgram(0);
    painter->makeBuffers();
    return painter;
}

void UiPainter::makeBuffers() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    // Records the buffer bound at this moment in the vertex array, so both must be bound first.
    // When `draw` grows the storage the buffer's name stays the same, and so this layout stays
    // valid.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, glyph)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeTexture(GL_RGBA8, 1, 1, GL_RGBA, white);
}

UiPainter::~UiPainter() {
    for (auto& [key, entry] : textures_) {
        glDeleteTextures(1, &entry.texture);
    }
    // This is still 0 when `make` failed on the shader; GL ignores the deletion of name 0.
    glDeleteTextures(1, &white_);
    if (atlasTexture_) {
        glDeleteTextures(1, &atlasTexture_);
    }
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

unsigned UiPainter::textureFor(const std::shared_ptr<const Picture>& picture) {
    if (!picture) {
        return white_;
    }
    auto it = textures_.find(picture.get());
    // The key is a bare address, which a new picture can reuse once the old one is freed. Only the
    // weak pointer tells whether the texture was made from this very picture.
    if (it != textures_.end() && it->second.picture.lock() == picture) {
        return it->second.texture;
    }
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.texture);
        textures_.erase(it);
    }
    const GLuint texture =
        makeTexture(GL_RGBA8, picture->width, picture->height, GL_RGBA, picture->pixels.data());
    // Holds the picture weakly, so the cache does not keep it alive and `draw` can see it expire.
    textures_[picture.get()] = PictureTexture{picture, texture};
    return texture;
}

void UiPainter::uploadAtlas(GlyphAtlas& atlas) {
    // A new size or generation makes the whole texture stale, so it is made again; marking it
    // uploaded keeps the same rows from being sent twice.
    if (!atlasTexture_ || atlasSize_ != atlas.size() || atlasGeneration_ != atlas.generation()) {
        if (atlasTexture_) {
            glDeleteTextures(1, &atlasTexture_);
        }
        atlasTexture_ =
            makeTexture(GL_R8, atlas.size(), atlas.size(), GL_RED, atlas.pixels().data());
        atlasSize_ = atlas.size();
        atlasGeneration_ = atlas.generation();
        atlas.markUploaded();
        return;
    }
    // First changed row and one past the last: rows (8, 20) of an atlas 512 wide send 12 rows,
    // starting 8 * 512 = 4096 bytes in.
    const glm::ivec2 rows = atlas.dirtyRows();
    if (rows.y > rows.x) {
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.x, atlas.size(), rows.y - rows.x, GL_RED,
                        GL_UNSIGNED_BYTE,
                        atlas.pixels().data() + static_cast<std::size_t>(rows.x) * atlas.size());
        atlas.markUploaded();
    }
}

void UiPainter::draw(const UiMesh& mesh, GlyphAtlas& atlas, int widthPixels, int heightPixels) {
    // Textures of pictures no image holds any more.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.texture);
            // Erasing returns the next entry, so only the other branch steps forward.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the release above, so an empty interface still lets go of its textures.
    if (mesh.vertices.empty()) {
        return;
    }
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // Order alone decides what is on top, and triangles of either winding show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque framebuffer stays opaque: 0.5 over 1 gives 0.5 +
    // 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Selected before the upload, because `uploadAtlas` binds on the active unit.
    glActiveTexture(GL_TEXTURE1);
    uploadAtlas(atlas);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);

    program_.use();
    // The vertex shader divides by this: on a screen 800 wide, x = 200 becomes 200 / 800 * 2 - 1 =
    // -0.5.
    glUniform2f(screenUniform_, static_cast<float>(widthPixels), static_cast<float>(heightPixels));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = mesh.vertices.size() * sizeof(UiVertex);
    if (bytes > bufferBytes_) {
        // Reserves double so that a slowly growing mesh does not reallocate each frame. The new
        // storage is empty, so the build number is reset to force the upload below.
        bufferBytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr,
                     GL_STREAM_DRAW);
        bufferBuild_ = 0;
    }
    // A kept mesh is in the buffer already.
    if (mesh.build == 0 || mesh.build != bufferBuild_) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mesh.vertices.data());
        bufferBuild_ = mesh.build;
    }

    // `textureFor` may make a texture inside the loop; with unit 0 active, that leaves the atlas
    // on unit 1 in place.
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawRun& run : mesh.runs) {
        if (run.count == 0) {
            continue;
        }
        // Set for each drawn run, since the run before may have left the test on or off.
        if (run.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(run.clip.x, run.clip.y, run.clip.z, run.clip.w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (run.target) {
            // A render target without storage has nothing to show (see raw_image.h).
            const unsigned shown = run.target->storage().colorTexture;
            if (shown == 0) {
                continue;
            }
            glBindTexture(GL_TEXTURE_2D, shown);
        } else {
            // A run without a picture gets the white texture here, glyph runs included.
            glBindTexture(GL_TEXTURE_2D, textureFor(run.picture));
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    // The loop can end with the scissor test either way, so the switches go back to the values
    // read before the first change.
    depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
