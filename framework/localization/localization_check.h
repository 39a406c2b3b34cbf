// The content check's part for localisation tables.
//
// A localisation table is a JSON file of the content folder whose top level is an object
// with "items" (and neither "record" nor "object" nor "objects"). Every table must be a
// table (the same rules as the localisation manager's load, repeated keys included), and
// every table must hold the same keys: a key one table has and another lacks is a fault of
// the table that lacks it, so a text added in one language is never forgotten in the other.
// Files that are not JSON at all are left to the engine's check.
#pragma once

#include "engine/content/content_fault.h"

#include <filesystem>
#include <vector>

namespace torvin::localization {

std::vector<engine::ContentFault> checkLocalizationTables(const std::filesystem::path& directory);

}  // namespace torvin::localization
