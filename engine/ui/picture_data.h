// Pictures the interface draws: RGBA pixels held in memory.
//
// The interface's own picture type, so images can be built and drawn before the content
// layer's asset cache exists; pictures are loaded from PNG files (by path relative to the
// content folder when authored) or made in code by tools and tests. A picture never changes
// once made: the painter keys its textures by the picture's address.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PictureData {
    int width = 0;
    int height = 0;
    // Rows from the top of the picture down, 4 bytes a pixel, straight (not premultiplied) alpha.
    std::vector<std::uint8_t> rgba;
    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

// Reads a PNG (or any picture stb_image reads); none with `error` set on failure.
std::shared_ptr<const PictureData> loadPicture(const std::filesystem::path& file, std::string& error);

}  // namespace engine
