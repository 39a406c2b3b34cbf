// The glyph atlas: one single-channel picture holding every glyph drawn recently.
//
// Glyphs are rasterised on demand at the exact pixel size they are drawn at (so text is
// sharp at any canvas scale) and packed on shelves: rows as tall as their tallest glyph,
// filled left to right, with a pixel of space around each glyph so sampling never bleeds.
// When no shelf has room the atlas reports it; the caller then clears it (growing it up to
// the largest size) and lays the frame's glyphs in again, so the glyphs of one frame always
// fit together.
#pragma once

#include "engine/ui/font_library.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

struct AtlasGlyph {
    glm::ivec2 position{0};  // top-left corner in the atlas (rows from the top)
    glm::ivec2 size{0};      // 0 for glyphs with no pixels (spaces)
    glm::ivec2 offset{0};    // from the pen on the baseline to the top-left, y down
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 512, int maxSize = 4096);

    // The glyph at a whole pixel size, rasterised now if it is not in the atlas; nullptr when
    // the atlas is full.
    const AtlasGlyph* glyph(const FontFace& face, int glyph, int pixelSize);

    // Empties the atlas; with `grow`, doubles its side first (up to the largest size).
    void clear(bool grow);
    int size() const { return size_; }
    bool atLargestSize() const { return size_ >= maxSize_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Bumped at every clear: a painter re-uploads the whole picture when it changes.
    std::uint64_t generation() const { return generation_; }
    // Rows written since the last `markUploaded` (first, end), empty when none.
    glm::ivec2 dirtyRows() const { return {dirtyBegin_, dirtyEnd_}; }
    void markUploaded();

private:
    struct Key {
        std::uint32_t face;
        int glyph;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return (static_cast<std::size_t>(k.face) * 1000003u) ^
                   (static_cast<std::size_t>(k.glyph) << 12) ^
                   static_cast<std::size_t>(k.pixelSize);
        }
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };

    bool place(int width, int height, glm::ivec2& at);

    int size_;
    int maxSize_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    std::vector<Shelf> shelves_;
    std::uint64_t generation_ = 0;
    int dirtyBegin_ = 0;
    int dirtyEnd_ = 0;
};

}  // namespace engine
