// The level designer's check: load every file of a content folder the way the game would
// and report every fault, each as "file: json-path: message".
//
// Scene files are built into scenes that never run; templates and record files load through
// the asset cache (which builds templates once); the manifest's scenes must exist and be
// scene files; pictures, fonts and any other file whose ending a registered asset type reads
// are decoded. Other JSON files (localisation tables, settings read by code) must at least
// parse. Nothing runs: no life-cycle call is made.
#pragma once

#include "engine/content/content_fault.h"

#include <filesystem>
#include <vector>

namespace engine {

struct ContentCheck {
    std::vector<ContentFault> faults;  // by file, in the order found within each file
    std::size_t files = 0;             // how many files were checked
};

ContentCheck checkContent(const std::filesystem::path& directory);

}  // namespace engine
