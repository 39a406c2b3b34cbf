// The level designer's check: load every file of a content folder the way the game would
// and report every fault, each as "file: json-path: message".
//
// Scene files are built into scenes that never run; templates and record files load through
// the asset cache (which builds templates once); the manifest's scenes must exist and be
// scene files; pictures, fonts and any other file whose ending a registered asset type reads
// are decoded. Other JSON files (localisation tables, settings read by code) must at least
// parse. Nothing runs: no life-cycle call is made. For every scene and template file that
// loads, the check tells how many objects one load of it creates, counting the templates
// placed in it.
#pragma once

#include "engine/content/content_fault.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ContentCheck {
    struct Objects {
        std::string file;
        std::size_t count = 0;  // objects one load of the file creates
    };
    std::vector<ContentFault> faults;  // by file, in the order found within each file
    std::vector<Objects> objects;      // each scene and template file without faults, by file
    std::size_t files = 0;             // how many files were checked
};

ContentCheck checkContent(const std::filesystem::path& directory);

}  // namespace engine
