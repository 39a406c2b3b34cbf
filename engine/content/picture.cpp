#include "engine/content/picture.h"

#include "engine/content/asset_types.h"
#include "engine/platform/files.h"

#include <stb_image.h>

#include <cstring>

namespace engine {
namespace {

// Larger pictures are refused before decoding: a phone game has no use for them, and a
// small file can claim a huge size.
constexpr int kMaxSide = 8192;

}  // namespace

std::shared_ptr<Picture> Picture::decode(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "an empty file is no picture";
        return nullptr;
    }
    const auto length = static_cast<int>(bytes.size());
    const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!png && !jpeg) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels; at most " + std::to_string(kMaxSide) + " a side are read";
        return nullptr;
    }
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!decoded) {
        error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(decoded, decoded + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(decoded);
    return picture;
}

namespace {

const bool registered = [] {
    registerAssetType<Picture>(
        "picture", {".png", ".jpg", ".jpeg"},
        [](const std::filesystem::path& file,
           std::string& error) -> std::shared_ptr<const Picture> {
            const Result<std::string> bytes = readWholeFile(file, kPictureLimit);
            if (!bytes) {
                error = bytes.reason();
                return nullptr;
            }
            return Picture::decode(
                {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, error);
        });
    return true;
}();

}  // namespace
}  // namespace engine
