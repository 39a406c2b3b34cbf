// The command line of the `stravo` executable.
#pragma once

#include "engine/log/result.h"
#include "engine/platform/desktop_ad_networks.h"
#include "engine/platform/system_language.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<int> frames;
    std::uint64_t seed = 5489u;
    std::string logFile;
    std::string scene;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;  // a PNG to write after the frames (window mode)
    // --check-content [DIR]: check every content file (of DIR, or of the content folder).
    bool checkContent = false;
    std::string checkDir;
    // --check-levels [NAME...]: prove the levels named (every level of the order when none is)
    // winnable; --save-scripts DIR: write each winning touch script to DIR/NAME.touch.
    bool checkLevelsMode = false;
    std::vector<std::string> checkLevels;
    std::string scriptsDir;
    // --dump FILE: at exit, write the loaded objects and their fields as JSON.
    std::string dumpFile;
    std::string script;  // a touch script to play (headless or in the window)
    // --language en|zh: the device's language in place of what the locale says.
    std::optional<engine::SystemLanguage> language;
    // --ads watched|closed|failed|never|player: how every ad of the desktop host ends; none
    // given: the player closes the ad card in a window, a video is watched headless.
    std::optional<engine::DesktopAdEnding> adEnding;
    int width = 540;
    int height = 960;
};

// The options of a command line, or what is wrong with it.
engine::Result<Options> parseOptions(const std::vector<std::string>& arguments);
std::string usage();

}  // namespace app
