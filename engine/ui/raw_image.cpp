// Raw images: one quad over the rectangle, sampling the render target.
#include "engine/ui/raw_image.h"

#include "engine/content/registration.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_watch.h"

namespace engine {
namespace {

const auto registered = registerComponent<RawImage>("RawImage").inherits<Visual>();

}  // namespace

void RawImage::watchLook(UiWatch& watch) const {
    Visual::watchLook(watch);
    watch.range(UiWatch::kLook, texture_, texture_);  // which target, not its pixels
    watch.alive(UiWatch::kLook, texture_);
}

void RawImage::buildMesh(UiMeshBuilder& mesh, const UiElement& element) {
    if (!texture_) {
        return;
    }
    const std::array<std::uint8_t, 4> color = UiMeshBuilder::pack(drawColor(element.alpha));
    if (color[3] == 0) {
        return;
    }
    const Rect& area = element.geometry.rect;
    const glm::mat3& toScreen = element.geometry.toScreen;
    // The target's texture has v = 0 at its bottom row: the quad's bottom samples it.
    auto corner = [&](const glm::vec2& local, const glm::vec2& uv) {
        UiVertex v;
        v.position = applyAffine(toScreen, local);
        v.uv = uv;
        v.color = color;
        return v;
    };
    mesh.addTargetQuad(texture_,
                       {corner(area.min, {0, 0}), corner({area.max.x, area.min.y}, {1, 0}),
                        corner(area.max, {1, 1}), corner({area.min.x, area.max.y}, {0, 1})});
}

}  // namespace engine
