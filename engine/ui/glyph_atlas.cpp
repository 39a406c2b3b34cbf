// The glyph atlas: shelf packing and on-demand rasterisation.
#include "engine/ui/glyph_atlas.h"

#include <algorithm>

namespace engine {
namespace {

// Turns a font face, glyph index and pixel size into a slot in one square byte picture. A request
// is answered from the cache when it can be; otherwise the glyph is measured, given a spot on a
// shelf and rasterised straight into the pixels, and the touched rows widen the dirty range. A
// null result leaves the cache as it was, and clear has to run before that glyph can fit.
constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(int size, int maxSize)
    : size_(std::max(size, 16)),
      maxSize_(std::max(maxSize, size)),
      pixels_(static_cast<std::size_t>(size_) * size_, 0) {}

bool GlyphAtlas::place(int width, int height, glm::ivec2& at) {
    const int w = width + kPadding;
    const int h = height + kPadding;
    // The first shelf tall enough (and not much taller) with room on its right.
    for (Shelf& shelf : shelves_) {
        // Keeps low glyphs from wasting tall shelves: with a shelf 21 high, h of 15 passes (60 >=
        // 59) and h of 14 does not (56).
        if (h <= shelf.height && h * 4 >= shelf.height * 3 - 4 && shelf.x + w <= size_) {
            at = {shelf.x, shelf.y};
            shelf.x += w;
            return true;
        }
    }
    const int top = shelves_.empty() ? kPadding : shelves_.back().y + shelves_.back().height;
    if (top + h > size_ || kPadding + w > size_) {
        return false;
    }
    shelves_.push_back(Shelf{top, h, kPadding + w});
    at = {kPadding, top};
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(const FontFace& face, int glyph, int pixelSize) {
    const Key key{face.id(), glyph, pixelSize};
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) {
        return &it->second;
    }
    const GlyphBox box = face.glyphBox(glyph, static_cast<float>(pixelSize));
    AtlasGlyph placed;
    placed.offset = {box.x0, box.y0};
    if (box.width() > 0 && box.height() > 0) {
        glm::ivec2 at(0);
        if (!place(box.width(), box.height(), at)) {
            return nullptr;
        }
        placed.position = at;
        placed.size = {box.width(), box.height()};
        face.rasterize(glyph, static_cast<float>(pixelSize),
                       &pixels_[static_cast<std::size_t>(at.y) * size_ + at.x], size_);
        if (dirtyBegin_ == dirtyEnd_) {
            dirtyBegin_ = at.y;
            dirtyEnd_ = at.y + box.height();
        } else {
            dirtyBegin_ = std::min(dirtyBegin_, at.y);
            dirtyEnd_ = std::max(dirtyEnd_, at.y + box.height());
        }
    }
    // A glyph without pixels is cached too, with size 0, and takes no room. The pointer survives
    // later insertions, since unordered_map keeps its elements in place, but not clear.
    return &glyphs_.emplace(key, placed).first->second;
}

void GlyphAtlas::clear(bool grow) {
    if (grow && size_ < maxSize_) {
        size_ = std::min(size_ * 2, maxSize_);
    }
    pixels_.assign(static_cast<std::size_t>(size_) * size_, 0);
    glyphs_.clear();
    shelves_.clear();
    ++generation_;
    dirtyBegin_ = 0;
    dirtyEnd_ = size_;
}

void GlyphAtlas::markUploaded() {
    dirtyBegin_ = dirtyEnd_ = 0;
}

}  // namespace engine
