// The packaged "settings.json" custom settings: any text reads or faults with a reason.
#include "framework/manager/custom_settings.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    engine::ContentFaults faults;
    const auto settings =
        torvin::manager::CustomSettings::Parse(fuzz::text(data, size), "settings.json", faults);
    if (settings.has_value() == !faults.empty()) {
        __builtin_trap();
    }
    return 0;
}
