// The text of the host's "OnAdsDismissed" notification: any text reads as a result or as
// none, and a result read back from its own JSON is the same result.
#include "framework/bridge/ads_manager.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    using torvin::bridge::AdsResult;
    const std::optional<AdsResult> result = AdsResult::FromJson(fuzz::text(data, size));
    if (result) {
        const std::optional<AdsResult> again = AdsResult::FromJson(result->ToJson());
        if (!again || again->clicked != result->clicked || again->rewarded != result->rewarded) {
            __builtin_trap();
        }
    }
    return 0;
}
