// The promotion entry as the maker's server answers it: any text reads or faults, and every
// picture value it holds names a cache file inside the cache folder, or nothing.
#include "framework/spread/spread_config.h"
#include "framework/spread/spread_pictures.h"
#include "tests/fuzz/fuzz_input.h"

#include <string>
#include <string_view>

namespace {

// One plain file name: not empty, no separator, not "." or "..". Dots inside a name
// ("ma..et") name no other folder.
bool plainFileName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
           name != "..";
}

// A cache name is one plain file name, and only empty for the empty value; a built-in name is
// a plain file name in the promotion's picture folder.
void checkName(const std::string& value) {
    const std::string name = torvin::spread::CacheFileName(value);
    if (name.empty() != value.empty() || (!name.empty() && !plainFileName(name))) {
        __builtin_trap();
    }
    constexpr std::string_view kFolder = "pictures/spread/";
    const auto builtIn = torvin::spread::BuiltInPicturePath(value);
    if (builtIn && (builtIn->rfind(kFolder, 0) != 0 ||
                    !plainFileName(std::string_view(*builtIn).substr(kFolder.size())))) {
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
