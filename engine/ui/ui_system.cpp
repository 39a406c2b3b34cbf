// The interface system: canvases, screen size, and the overlay drawing.
#include "engine/ui/ui_system.h"

#include "engine/input/input_system.h"
#include "engine/ui/event_system.h"

#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/visual.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

void UiSystem::layOut() {
    watch_.clear();
    unsettled_.clear();
    frameStructure_ = runtime_.structureRevision();
    frameScreen_ = screen_.size();
    frame_ = UiFrame::build(canvases(), &watch_);
    ++layouts_;
    ++frameRevision_;
    laidOutObjects_ += frame_.nodes().size();
    haveFrame_ = true;
    watch_.changedGroupReads(0, static_cast<std::uint32_t>(frame_.nodes().size()), unsettled_);
    watch_.capture();
    meshCurrent_ = false;
    marked_.clear();
}

namespace {

// Whether a node's rectangle follows its children's (its layout group fits its content).
bool fitsContent(const UiNode& node) {
    return node.layout && node.layout->m_fitContent;
}

}  // namespace

std::uint32_t UiSystem::branchFor(std::uint32_t node, bool grows) const {
    const std::vector<UiNode>& nodes = frame_.nodes();
    std::uint32_t branch = node;
    // Up while the rectangle may change and the parent's layout group reads it.
    while (grows && nodes[branch].parent >= 0) {
        const UiNode& parent = nodes[static_cast<std::size_t>(nodes[branch].parent)];
        if (!parent.layout) {
            break;
        }
        branch = static_cast<std::uint32_t>(nodes[branch].parent);
        grows = fitsContent(parent);
    }
    return branch;
}

void UiSystem::markElements(std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t i = first; i < end; ++i) {
        marked_.push_back(i);
    }
}

bool UiSystem::layOutChanges() {
    changes_.clear();
    watch_.takeChanges(changes_);
    if (changes_.empty() && unsettled_.empty()) {
        return true;
    }
    const std::vector<UiNode>& nodes = frame_.nodes();
    branches_.clear();
    for (std::uint32_t node : unsettled_) {
        branches_.push_back(branchFor(node, fitsContent(nodes[node])));
    }
    unsettled_.clear();
    for (const UiWatch::Change& change : changes_) {
        const UiNode& node = nodes[change.node];
        switch (change.part) {
            case UiWatch::kCanvas:
                return false;
            case UiWatch::kLooks:
                markElements(node.firstElement, node.firstElement + node.ownElements);
                break;
            case UiWatch::kRect:
                branches_.push_back(branchFor(change.node, true));
                break;
            case UiWatch::kTransform:
            case UiWatch::kGroups:
                branches_.push_back(change.node);
                break;
            case UiWatch::kArrangement:
                // A group that starts or stops fitting its content changes its size.
                branches_.push_back(branchFor(change.node, node.fitted || fitsContent(node)));
                break;
        }
    }
    if (branches_.empty()) {
        return true;
    }
    std::sort(branches_.begin(), branches_.end());
    std::uint32_t coveredUntil = 0;
    bool any = false;
    for (std::uint32_t branch : branches_) {
        if (any && branch < coveredUntil) {
            continue;  // inside a branch laid out already
        }
        const UiNode& node = frame_.nodes()[branch];
        if (node.isRoot) {
            return false;  // a canvas's root is laid out with its canvas's settings
        }
        const std::uint32_t end = node.end;
        branchWatch_.clear();
        if (!frame_.layOutBranch(branch, &branchWatch_) ||
            !watch_.adopt(branchWatch_, branch, end)) {
            return false;
        }
        const UiNode& laidOut = frame_.nodes()[branch];
        markElements(laidOut.firstElement, laidOut.endElement);
        // Whether the pass moved what the branch's layout groups read, or what its parent's
        // group read of its root (a root that fits its content, laid out for its turn or
        // its groups, must keep the size its parent placed it by).
        if (laidOut.parent >= 0) {
            const auto parent = static_cast<std::uint32_t>(laidOut.parent);
            watch_.changedGroupReads(parent, parent + 1, unsettled_);
        }
        watch_.changedGroupReads(branch, end, unsettled_);
        laidOutObjects_ += end - branch;
        coveredUntil = end;
        any = true;
    }
    ++layouts_;
    ++frameRevision_;
    return true;
}

const UiFrame& UiSystem::currentFrame() {
    if (!haveFrame_ || frameStructure_ != runtime_.structureRevision() ||
        frameScreen_ != screen_.size()) {
        layOut();
        return frame_;
    }
    frame_.refreshLooks();
    if (!layOutChanges()) {
        layOut();
    }
    return frame_;
}

const UiMesh& UiSystem::buildMesh() {
    currentFrame();
    if (meshCurrent_ && marked_.empty()) {
        return mesh_;
    }
    if (!meshCurrent_ || !patchTriangles()) {
        buildTriangles();
    }
    marked_.clear();
    meshCurrent_ = true;
    mesh_.build = ++meshes_;
    return mesh_;
}

void UiSystem::buildElement(UiMeshBuilder& builder, const UiElement& element) {
    builder.beginElement();
    // A row scrolled wholly out of its list adds nothing to what is drawn.
    if (element.clipped &&
        !overlaps(screenBounds(element.geometry.toScreen, element.visual->drawnArea(element)),
                  element.clip)) {
        return;
    }
    builder.setClip(element.clipped, element.clip);
    element.visual->buildMesh(builder, element);
}

void UiSystem::buildTriangles() {
    const std::vector<UiElement>& elements = frame_.elements();
    // A frame whose glyphs overflow the atlas is built again on an emptied (and, while it
    // can, larger) atlas, so every glyph of one frame is in the atlas together.
    for (int attempt = 0; attempt < 3; ++attempt) {
        mesh_.clear();
        drawn_.assign(elements.size(), Drawn{});
        UiMeshBuilder builder(mesh_, atlas_);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            Drawn& drawn = drawn_[i];
            drawn.first = static_cast<std::uint32_t>(mesh_.vertices.size());
            buildElement(builder, elements[i]);
            drawn.count = static_cast<std::uint32_t>(mesh_.vertices.size()) - drawn.first;
            drawn.sources = builder.elementSources();
        }
        builtElements_ += elements.size();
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

bool UiSystem::patchTriangles() {
    const std::vector<UiElement>& elements = frame_.elements();
    std::sort(marked_.begin(), marked_.end());
    marked_.erase(std::unique(marked_.begin(), marked_.end()), marked_.end());
    // Building many in place costs more than building them all in order.
    if (drawn_.size() != elements.size() || marked_.size() * 4 > elements.size() + 16) {
        return false;
    }
    for (std::uint32_t index : marked_) {
        Drawn& drawn = drawn_[index];
        scratch_.clear();
        UiMeshBuilder builder(scratch_, atlas_);
        buildElement(builder, elements[index]);
        ++builtElements_;
        const UiSources& sources = builder.elementSources();
        if (builder.atlasFull() || drawn.count == 0 || scratch_.vertices.empty() || sources.mixed ||
            drawn.sources.mixed || !(sources == drawn.sources)) {
            return false;
        }
        // The element's vertices lie in one run: the last that starts at or before them.
        const auto run = std::prev(std::upper_bound(
            mesh_.runs.begin(), mesh_.runs.end(), drawn.first,
            [](std::uint32_t first, const UiDrawRun& r) { return first < r.first; }));
        const auto count = static_cast<std::uint32_t>(scratch_.vertices.size());
        const auto at = mesh_.vertices.begin() + drawn.first;
        if (count == drawn.count) {
            std::copy(scratch_.vertices.begin(), scratch_.vertices.end(), at);
            continue;
        }
        mesh_.vertices.erase(at, at + drawn.count);
        mesh_.vertices.insert(mesh_.vertices.begin() + drawn.first, scratch_.vertices.begin(),
                              scratch_.vertices.end());
        const std::int64_t shift = static_cast<std::int64_t>(count) - drawn.count;
        run->count = static_cast<std::uint32_t>(run->count + shift);
        for (auto later = std::next(run); later != mesh_.runs.end(); ++later) {
            later->first = static_cast<std::uint32_t>(later->first + shift);
        }
        for (std::size_t later = index + 1; later < drawn_.size(); ++later) {
            drawn_[later].first = static_cast<std::uint32_t>(drawn_[later].first + shift);
        }
        drawn.count = count;
    }
    return true;
}

UiMesh UiSystem::buildFreshMesh() {
    const UiFrame fresh = buildFrame();
    UiMesh mesh;
    UiMeshBuilder builder(mesh, atlas_);
    for (const UiElement& element : fresh.elements()) {
        buildElement(builder, element);
    }
    return mesh;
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
