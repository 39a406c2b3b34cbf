// A picture of what the window showed, and writing it to a PNG file.
#pragma once

#include "engine/log/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct CapturedFrame {
    int width = 0;
    int height = 0;
    // RGBA, 8 bits a channel, rows from the top; alpha is always opaque.
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y) counted from the top-left corner.
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                                 4;
    }
};

// Writes the frame as a PNG; fails when the frame is empty or the file cannot be written.
Status writePng(const std::filesystem::path& file, const CapturedFrame& frame);

}  // namespace engine
