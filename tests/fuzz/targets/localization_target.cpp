// A localisation table file: any text gives a table or faults that name where.
#include "framework/localization/localization_data.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    engine::ContentFaults faults;
    const auto parsed =
        torvin::localization::LocalizationData::Parse(fuzz::text(data, size), "fuzz.json", faults);
    if (!parsed) {
        if (faults.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const auto table = parsed->ToTable("fuzz.json", faults);
    if (table && table->size() != parsed->items.size()) {
        __builtin_trap();  // a table holds every item once
    }
    if (!table && faults.empty()) {
        __builtin_trap();
    }
    return 0;
}
