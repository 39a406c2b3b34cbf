// The JSON document of the saved game: one object on one line, keys in the record's member order
// ("_playerId", "_playerLog", "prefs", "items", "achievements").
//
// Writing calls the record's OnBeforeSerialize; floats are written with enough digits to read
// back to the same 32-bit float. Every record written reads back: a byte of a text that is not
// valid UTF-8 is written as U+FFFD, an infinite float as the largest float of its sign, NaN as 0.
// Reading takes a document onto a record: keys it lacks leave the member as it was, unknown keys
// are ignored, and OnAfterDeserialize runs. A document that is not JSON, or whose members have the
// wrong shape or type, is refused with a reason naming the member
// ("$.prefs[1].value: expected a number"), and the record is left exactly as it was.
//
// Neither direction builds a document tree: the writer prints the record straight into one
// string reserved to a bound of its length, the reader takes the record straight from a strict
// scanner of the text (json_scanner.h). The text is the one the JSON library would print for the
// same members, and what the reader takes, refuses and answers is what it would give reading the
// library's parsed tree: a text the scanner does not take (not JSON, a key given twice, a number
// beyond a double's range) goes through the library's parser, whose message stands.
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
