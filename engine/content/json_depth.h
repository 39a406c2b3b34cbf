// How deep JSON read from outside the program may nest, and the check of a text against it.
//
// A JSON value nested very deep is harmless to parse but not to use: copying, comparing or
// writing a value recurses once a level, so a small file of a hundred thousand '[' would
// overflow the stack of whatever walks it. Every reader of outside JSON (content files, the
// save, settings, server answers) refuses a text that nests deeper than kMaxJsonDepth. The
// check is a scan of the text alone, linear in its length and without recursion, so it can
// run before any value is built; it needs no well-formed JSON (the parser finds the faults
// of syntax).
#pragma once

#include "engine/log/result.h"

#include <cstddef>
#include <string_view>

namespace engine {

// How deep arrays and objects may nest. The deepest authored files (objects nested to their
// own limit, with components and records inside) stay well below it.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Fails, naming the line and column (from 1, in bytes) of the bracket that opens the first
// array or object nested more than kMaxJsonDepth deep, when `text` has one:
// "arrays and objects are nested more than 256 levels deep at line 3, column 12".
Status checkJsonNesting(std::string_view text);

}  // namespace engine
