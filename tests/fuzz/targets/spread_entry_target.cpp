// The promotion entry as the maker's server answers it: any text reads or faults, and every
// picture value it holds names a cache file inside the cache folder, or nothing.
#include "framework/spread/spread_config.h"
#include "framework/spread/spread_pictures.h"
#include "tests/fuzz/fuzz_input.h"

#include <string>

namespace {

// A cache name is one plain file name: no separator, no "." or "..", and only empty for the
// empty value.
void checkName(const std::string& value) {
    const std::string name = torvin::spread::CacheFileName(value);
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == ".." || name.empty() != value.empty()) {
        __builtin_trap();
    }
    const auto builtIn = torvin::spread::BuiltInPicturePath(value);
    if (builtIn &&
        (builtIn->find("..") != std::string::npos || builtIn->rfind("pictures/spread/", 0) != 0)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::string text(fuzz::text(data, size));
    checkName(text);
    engine::ContentFaults faults;
    const auto entry = torvin::spread::SpreadConfig::FromJson(text, "answer", faults);
    if (entry.has_value() == !faults.empty()) {
        __builtin_trap();
    }
    if (entry) {
        for (const std::string* value :
             {&entry->iconUrl, &entry->converZhUrl, &entry->converEnUrl}) {
            checkName(*value);
        }
    }
    return 0;
}
