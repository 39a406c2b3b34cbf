// Content JSON as the content files' parser reads it: any text answers a value or faults.
#include "engine/content/content_json.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    engine::ContentFaults faults;
    const std::optional<engine::Json> value =
        engine::parseContentJson(fuzz::text(data, size), "fuzz.json", faults);
    if (value.has_value() == !faults.empty()) {
        // A value comes with no fault, and none comes with at least one.
        __builtin_trap();
    }
    return 0;
}
