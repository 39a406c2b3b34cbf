// The save file as the game reads it (torvin.sav through the encrypted saver, with a fixed
// device identifier): any bytes load or are refused with a reason, the record untouched.
#include "framework/save/data_saver.h"
#include "framework/save/game_save.h"
#include "tests/fuzz/fuzz_input.h"

// The device identifier the seed files were written with.
constexpr const char* kDevice = "fuzz-device-0001";

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::filesystem::path& folder = fuzz::freshDataFolder();
    fuzz::writeFile(folder / torvin::save::JsonSaver::kSaveFileName, fuzz::text(data, size));
    torvin::save::EncryptedJsonSaver saver(folder, kDevice);
    torvin::save::GameSave save;
    const engine::Result<bool> loaded = saver.Load(save);
    if (!loaded) {
        if (loaded.reason().empty() || !(save == torvin::save::GameSave())) {
            __builtin_trap();
        }
        return 0;
    }
    if (!*loaded) {
        __builtin_trap();  // the file is there: "no file" is wrong
    }
    // What was read saves and reads back the same.
    if (!saver.Save(save)) {
        __builtin_trap();
    }
    torvin::save::GameSave again;
    const engine::Result<bool> reloaded = saver.Load(again);
    if (!reloaded || !*reloaded || !(again == save)) {
        __builtin_trap();
    }
    return 0;
}
