// Reading pictures with stb_image (its functions are private to this file).
#include "engine/ui/picture_data.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>

#include <fstream>
#include <iterator>

namespace engine {

// Reads the whole file into memory, has stb_image decode it to RGBA, and copies the pixels into a
// shared picture that callers cannot change. Each failure returns null with `error` set to a
// phrase without the file's name, for the caller to complete; success leaves `error` untouched.
std::shared_ptr<const PictureData> loadPicture(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // stb_image takes the length as an int, so the size must fit before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = bytes.empty() ? "is empty" : "is too large";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds, so a 3 by 2 picture yields 24
    // bytes.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("is not a picture stb_image reads (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto picture = std::make_shared<PictureData>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return picture;
}

}  // namespace engine
