// The JSON document of the saved game: one object on one line, keys in the record's member order
// ("_playerId", "_playerLog", "prefs", "items", "achievements").
//
// Writing calls the record's OnBeforeSerialize; floats are written with enough digits to read
// back to the same 32-bit float. Reading takes a document onto a record: keys it lacks leave the
// member as it was, unknown keys are ignored, and OnAfterDeserialize runs. A document that is not
// JSON, or whose members have the wrong shape or type, is refused with a reason naming the member
// ("$.prefs[1].value: expected a number"), and the record is left exactly as it was.
#pragma once

#include "engine/log/result.h"
#include "framework/save/game_save.h"

#include <string>
#include <string_view>

namespace torvin::save {

// The document of `save` (filling its transport lists first).
std::string writeSaveDocument(GameSave& save);

// Overwrites `save` from `text`; on a failure `save` is untouched.
engine::Status readSaveDocument(std::string_view text, GameSave& save);

}  // namespace torvin::save
