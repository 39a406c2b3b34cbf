#include "engine/render/captured_frame.h"

#include <stb/stb_image_write.h>

namespace engine {

bool writePng(const std::filesystem::path& file, const CapturedFrame& frame, std::string& error) {
    const std::size_t expected =
        static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() != expected) {
        error = "the picture to write is empty";
        return false;
    }
    if (!stbi_write_png(file.c_str(), frame.width, frame.height, 4, frame.rgba.data(),
                        frame.width * 4)) {
        error = "cannot write \"" + file.string() + "\"";
        return false;
    }
    return true;
}

}  // namespace engine
