// Pictures (PNG and JPEG through the engine's decoder, as content and downloads are read):
// a picture decoded fills its size, within the largest side read; the promotion's downloads
// take the same decoder with their own bounds.
#include "engine/content/picture.h"
#include "framework/spread/spread_pictures.h"
#include "tests/fuzz/fuzz_input.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    std::string error;
    const auto picture = engine::Picture::decode(fuzz::bytes(data, size), error);
    if (!picture ? error.empty() : !picture->valid()) {
        __builtin_trap();
    }
    const auto promoted = torvin::spread::DecodePicture(fuzz::bytes(data, size));
    if (promoted && (!*promoted || !(*promoted)->valid() ||
                     (*promoted)->width > torvin::spread::kMaxPictureSide ||
                     (*promoted)->height > torvin::spread::kMaxPictureSide || !picture)) {
        __builtin_trap();
    }
    return 0;
}
