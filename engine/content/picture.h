// A picture decoded on the CPU: RGBA, 8 bits a channel, rows from the top.
//
// Pictures are PNG or JPEG files under content/ (or downloaded bytes), decoded with
// stb_image. The renderer uploads them to the GPU when it first draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    // Whether the pixels fill the size (a picture made in code may not).
    bool valid() const {
        return width > 0 && height > 0 &&
               pixels.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }

    // Larger pictures are refused before decoding: a phone game has no use for them, and a
    // small file can claim a huge size.
    static constexpr int kMaxSide = 8192;

    // Decodes PNG or JPEG bytes; none with the reason when they are not a picture we read, or
    // when a side is above `maxSide` (checked from the header, before any pixel is decoded).
    static std::shared_ptr<Picture> decode(std::span<const std::uint8_t> bytes, std::string& error,
                                           int maxSide = kMaxSide);
};

}  // namespace engine
