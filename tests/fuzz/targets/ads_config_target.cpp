// The ads configuration as the maker's server answers it: any text reads or faults.
#include "framework/bridge/ads_config.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    engine::ContentFaults faults;
    const auto config =
        torvin::bridge::AdsConfig::FromJson(fuzz::text(data, size), "ads.json", faults);
    if (config.has_value() == !faults.empty()) {
        __builtin_trap();
    }
    return 0;
}
