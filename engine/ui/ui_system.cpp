// The interface system: canvases, screen size, and the overlay drawing.
#include "engine/ui/ui_system.h"

#include "engine/input/input_system.h"
#include "engine/ui/event_system.h"

#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/visual.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The screen is made with the interface at the latest, so that it is there (and ahead of
// later systems) whenever a canvas lays out.
UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), screen_(runtime.system<Screen>()) {}

UiSystem::~UiSystem() = default;

glm::vec2 UiSystem::screenSize() const {
    return glm::vec2(screen_.size());
}

void UiSystem::setScreenSize(const glm::vec2& pixels) {
    if (std::isfinite(pixels.x) && std::isfinite(pixels.y)) {
        const glm::vec2 clamped = glm::clamp(glm::round(pixels), glm::vec2(1.0f), glm::vec2(1e6f));
        screen_.setSize(glm::ivec2(clamped));
    }
}

void UiSystem::addCanvas(Canvas& canvas) {
    removeCanvas(canvas);
    runtime_.noteStructureChange();  // the list of what is laid out
    canvases_.emplace_back(&canvas);
    // Where there is an interface, pointers that no 3D press takes go to it.
    auto& input = runtime_.system<InputSystem>();
    if (!input.router()) {
        input.setRouter(&runtime_.system<EventSystem>());
    }
}

void UiSystem::removeCanvas(Canvas& canvas) {
    runtime_.noteStructureChange();
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> live;
    for (const Handle<Canvas>& h : canvases_) {
        if (h) {
            live.push_back(h.get());
        }
    }
    std::stable_sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) {
        return a->m_sortOrder < b->m_sortOrder;
    });
    return live;
}

bool UiSystem::frameCurrent() const {
    return haveFrame_ && settled_ && frameStructure_ == runtime_.structureRevision() &&
           frameScreen_ == screen_.size() && !watch_.changed(UiWatch::kLayout);
}

void UiSystem::layOut() {
    const std::uint64_t structure = runtime_.structureRevision();
    watch_.clear();
    frame_ = UiFrame::build(canvases(), &watch_);
    ++layouts_;
    ++frameRevision_;
    haveFrame_ = true;
    frameStructure_ = runtime_.structureRevision();
    frameScreen_ = screen_.size();
    settled_ = frameStructure_ == structure && !watch_.changed(UiWatch::kGroupReads);
    watch_.capture();
    meshCurrent_ = false;
}

const UiFrame& UiSystem::currentFrame() {
    if (frameCurrent()) {
        frame_.refreshLooks();
    } else {
        layOut();
    }
    return frame_;
}

const UiMesh& UiSystem::buildMesh() {
    currentFrame();
    if (!meshCurrent_ || watch_.changed(UiWatch::kLook)) {
        buildTriangles();
        watch_.capture();
        meshCurrent_ = true;
        mesh_.build = ++meshes_;
    }
    return mesh_;
}

void UiSystem::buildTriangles() {
    // A frame whose glyphs overflow the atlas is built again on an emptied (and, while it
    // can, larger) atlas, so every glyph of one frame is in the atlas together.
    for (int attempt = 0; attempt < 3; ++attempt) {
        mesh_.clear();
        UiMeshBuilder builder(mesh_, atlas_);
        for (const UiElement& element : frame_.elements()) {
            // A row scrolled wholly out of its list adds nothing to what is drawn.
            if (element.clipped && !overlaps(screenBounds(element.geometry.toScreen,
                                                          element.visual->drawnArea(element)),
                                             element.clip)) {
                continue;
            }
            builder.setClip(element.clipped, element.clip);
            element.visual->buildMesh(builder, element);
        }
        if (!builder.atlasFull()) {
            break;
        }
        if (attempt == 2) {
            log::error(
                "The interface's text needs more glyphs than the glyph atlas holds; some are not "
                "drawn");
            break;
        }
        atlas_.clear(!atlas_.atLargestSize());
    }
}

void UiSystem::drawOverlay(int widthPixels, int heightPixels) {
    setScreenSize(glm::vec2(static_cast<float>(widthPixels), static_cast<float>(heightPixels)));
    const UiMesh& mesh = buildMesh();
    if (!painter_ && !painterRefused_) {
        Result<std::unique_ptr<UiPainter>> made = UiPainter::make();
        if (!made) {
            // Once: the same driver refuses the same shader every frame.
            log::error("the interface cannot be drawn: {}", made.reason());
            painterRefused_ = true;
        } else {
            painter_ = std::move(*made);
        }
    }
    if (painter_) {
        painter_->draw(mesh, atlas_, widthPixels, heightPixels);
    }
}

void UiSystem::releaseGraphics() {
    painter_.reset();
    painterRefused_ = false;
}

}  // namespace engine
