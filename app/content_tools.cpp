/*
 * Checks a content folder and dumps a runtime's loaded objects to a file. The check merges the
 * faults the engine finds with those of the framework's own checks into one list sorted by file,
 * prints it and turns it into an exit status. The dump works on a runtime the caller already has
 * and shares no state with the check.
 */
#include "app/content_tools.h"

#include "engine/content/content_check.h"
#include "engine/content/scene_dump.h"
#include "engine/scene/runtime.h"
#include "framework/localization/localization_check.h"
#include "framework/manager/settings_check.h"
#include "framework/ui/screen_check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace app {
namespace {

// What the engine cannot know about the framework's files: the localisation tables hold
// the same keys, the settings' switches are unique, a packaged settings.json reads, every
// confirmation or tutorial template has a panel.
void addFrameworkFaults(const std::filesystem::path& directory, engine::ContentCheck& check) {
    const auto add = [&check](const std::vector<engine::ContentFault>& more) {
        check.faults.insert(check.faults.end(), more.begin(), more.end());
    };
    add(torvin::localization::checkLocalizationTables(directory));
    add(torvin::manager::checkSettingsFiles(directory));
    add(torvin::ui::checkScreenTemplates(directory));
    // Brings the engine's and the framework's faults for one file together, keeping their order
    // within it; runContentCheck counts files by comparing neighbours and relies on this grouping.
    std::stable_sort(check.faults.begin(), check.faults.end(),
                     [](const engine::ContentFault& a, const engine::ContentFault& b) {
                         return a.file < b.file;
                     });
}

}  // namespace

std::filesystem::path contentDirectory(const Options& options) {
    if (!options.contentDir.empty()) {
        return options.contentDir;
    }
    return STRAVO_SOURCE_CONTENT_DIR;
}

int runContentCheck(const std::filesystem::path& directory) {
    engine::ContentCheck check = engine::checkContent(directory);
    addFrameworkFaults(directory, check);
    for (const engine::ContentCheck::Objects& file : check.objects) {
        std::printf("%s: creates %zu object%s\n", file.file.c_str(), file.count,
                    file.count == 1 ? "" : "s");
    }
    for (const engine::ContentFault& fault : check.faults) {
        std::printf("%s\n", fault.text().c_str());
    }
    // Counts the changes of file name along the sorted list: faults in a, a, b make 2 files.
    std::size_t files = 0;
    std::string last;
    for (const engine::ContentFault& fault : check.faults) {
        if (fault.file != last) {
            ++files;
            last = fault.file;
        }
    }
    if (check.faults.empty()) {
        std::printf("content check: %zu files in %s, no faults\n", check.files,
                    directory.string().c_str());
        return 0;
    }
    std::printf("content check: %zu faults in %zu of %zu files in %s\n", check.faults.size(), files,
                check.files, directory.string().c_str());
    return 1;
}

engine::Status writeDump(engine::Runtime& runtime, const std::string& file) {
    // Binary mode keeps the line ends the same on all platforms, and an earlier dump is replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) {
        out << engine::dumpScenes(runtime).dump(2) << '\n';
    }
    // A file that did not open leaves the stream failed, so the dump above is skipped and this
    // test reports it.
    if (!out) {
        return engine::fail("cannot write the dump to \"" + file + "\"");
    }
    return {};
}

}  // namespace app
