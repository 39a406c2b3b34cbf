// The painter: draws an interface mesh with OpenGL 3.3 core (the only file that calls GL).
//
// One shader samples either the run's picture or the glyph atlas per vertex, so a run is one
// draw call. Pictures become textures on first use and are released once no image holds the
// picture any more; the atlas is uploaded whole after a clear and by changed rows otherwise.
// A run of a render target samples the target's own texture, which the painter never owns.
// Must be made, used and destroyed with the same GL context current.
#pragma once

#include "engine/log/result.h"
#include "engine/render/gl_program.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_mesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class UiPainter {
public:
    // A painter for the current GL context; fails with the driver's reason when its shader
    // does not build.
    static Result<std::unique_ptr<UiPainter>> make();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Draws over what is in the framebuffer; restores the GL state it changes.
    void draw(const UiMesh& mesh, GlyphAtlas& atlas, int widthPixels, int heightPixels);
    std::size_t textureCount() const { return textures_.size(); }

private:
    UiPainter() = default;
    void makeBuffers();

    struct PictureTexture {
        std::weak_ptr<const Picture> picture;
        unsigned texture = 0;
    };
    unsigned textureFor(const std::shared_ptr<const Picture>& picture);
    void uploadAtlas(GlyphAtlas& atlas);

    GlProgram program_;
    unsigned vertexArray_ = 0;
    unsigned buffer_ = 0;
    std::size_t bufferBytes_ = 0;
    std::uint64_t bufferBuild_ = 0;  // the mesh build the buffer holds (0: none known)
    unsigned white_ = 0;
    unsigned atlasTexture_ = 0;
    int atlasSize_ = 0;
    std::uint64_t atlasGeneration_ = ~std::uint64_t{0};
    int screenUniform_ = -1;
    std::unordered_map<const Picture*, PictureTexture> textures_;
};

}  // namespace engine
