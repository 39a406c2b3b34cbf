// Pictures (PNG and JPEG through the engine's decoder, as content and downloads are read):
// a picture decoded fills its size, within the largest side read.
#include "engine/content/picture.h"
#include "tests/fuzz/fuzz_input.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    std::string error;
    const auto picture = engine::Picture::decode(fuzz::bytes(data, size), error);
    if (!picture ? error.empty() : !picture->valid()) {
        __builtin_trap();
    }
    return 0;
}
