// The saved game's decrypted document: any text is read onto a record or refused with a
// reason, and a document read is written back as one that reads to the same document.
#include "framework/save/game_save.h"
#include "framework/save/save_json.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    torvin::save::GameSave save;
    const engine::Status read = torvin::save::readSaveDocument(fuzz::text(data, size), save);
    if (!read) {
        if (read.reason().empty() || !(save == torvin::save::GameSave())) {
            __builtin_trap();  // refused without a reason, or the record was changed
        }
        return 0;
    }
    const std::string written = torvin::save::writeSaveDocument(save);
    torvin::save::GameSave again;
    if (!torvin::save::readSaveDocument(written, again) ||
        torvin::save::writeSaveDocument(again) != written) {
        __builtin_trap();  // the game's own document does not read back as it was written
    }
    return 0;
}
