/*
 * Checks that a captured picture's size and bytes agree, then hands it to stb_image_write as a
 * PNG.
 */
#include "engine/render/captured_frame.h"

#include <fmt/format.h>
#include <stb/stb_image_write.h>

namespace engine {

Status writePng(const std::filesystem::path& file, const CapturedFrame& frame) {
    const std::size_t expected =
        static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
    if (frame.width <= 0 || frame.height <= 0) {
        return fail(fmt::format("the picture for \"{}\" is empty", file.string()));
    }
    // The PNG writer reads height * width * 4 bytes unchecked, so a shorter buffer would be read
    // past its end; 2x3 takes 24.
    if (frame.rgba.size() != expected) {
        return fail(fmt::format("the picture for \"{}\" holds {} bytes, {}x{} takes {}",
                                file.string(), frame.rgba.size(), frame.width, frame.height,
                                expected));
    }
    if (!stbi_write_png(file.c_str(), frame.width, frame.height, 4, frame.rgba.data(),
                        frame.width * 4)) {
        return fail("cannot write \"" + file.string() + "\"");
    }
    return {};
}

}  // namespace engine
