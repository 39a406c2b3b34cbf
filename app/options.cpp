/*
 * Turns the command line into an Options value or one error text, and holds the help text.
 * parseOptions walks the arguments once, left to right, and each option fills its field directly
 * or through the two small parsers for numbers and sizes. The first fault puts a message in a
 * shared error string and leaves the loop. Rules that involve two options are checked only after
 * the walk, and any error makes the result a failure in place of the half-filled options.
 */
#include "app/options.h"

#include <charconv>

namespace app {
namespace {

// Accepts the text only when the number covers all of it: from_chars stops at the first character
// that does not fit, so "60" passes while "60s" leaves ptr short of end and is refused. Empty
// text, a leading space, a leading plus sign and a value too large for T are refused too. A minus
// sign is read only when T is signed.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x: "540x960" has it at index 3, giving "540" and "960". A second x stays in
// the height's text and makes that parse fail, and a missing side fails as empty text. Zero and
// negative sizes parse as int, so the last two tests are what refuse them.
bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    // The width may already be overwritten when the height turns out wrong, so a caller must not
    // use either after false.
    return parseNumber(text.substr(0, x), width) && parseNumber(text.substr(x + 1), height) &&
           width > 0 && height > 0;
}

}  // namespace

// The defaults quoted here, such as seed 5489 and size 540x960, are typed by hand and must be
// changed together with the initialisers in Options.
std::string usage() {
    return "usage: stravo [options]\n"
           "\n"
           "  --help               show this text\n"
           "  --headless           run without a window, sound device or display\n"
           "  --frames N           run N frames, then exit (headless: at a fixed 1/60 s step)\n"
           "  --screenshot FILE    open the window, run the frames (default 60) at a fixed\n"
           "                       1/60 s step, write what it shows to FILE (PNG) and exit\n"
           "  --seed S             seed of the random source (default 5489)\n"
           "  --log FILE           also write the log to FILE (a new file each run)\n"
           "  --scene NAME         start in the scene NAME instead of the first one\n"
           "  --size WxH           screen size in pixels (default 540x960, portrait): the\n"
           "                       window's, or headless the one the interface and the\n"
           "                       camera see\n"
           "  --data-dir DIR       persistent data folder (default $XDG_DATA_HOME/stravo)\n"
           "  --content-dir DIR    packaged content folder (default: content/ of the source tree)\n"
           "  --check-content [DIR]  load every content file of DIR (default: the content\n"
           "                       folder), print each fault as \"file: json-path: message\",\n"
           "                       exit 1 when there is any\n"
           "  --check-levels [NAME...]  prove each level named (default: every level of the\n"
           "                       level order) winnable with the level solver; print the\n"
           "                       candidate paths tried, the share that did their job and the\n"
           "                       winning touch script; exit 1 naming any level not won\n"
           "  --save-scripts DIR   with --check-levels: write each winning script to\n"
           "                       DIR/NAME.touch\n"
           "  --dump FILE          headless: at exit, write every loaded object with the\n"
           "                       fields of its components to FILE as JSON\n"
           "  --script FILE        play the touch script FILE (docs/input.md), headless or in the\n"
           "                       window, and log every pointer event and what it reached\n"
           "  --language en|zh     the device's language for this run (English, or simplified\n"
           "                       Chinese) instead of the one the locale variables give\n"
           "  --ads watched|closed|failed|never|player  how every ad of the desktop host\n"
           "                       ends: a video watched to the end (headless, the default),\n"
           "                       closed early, failing to show, no ad ever ready, or on\n"
           "                       the ad card the player closes (in a window, the default)\n";
}

engine::Result<Options> parseOptions(const std::vector<std::string>& arguments) {
    Options o;
    std::string error;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Takes the next argument whatever it looks like, even one that starts with dashes, and
        // moves i onto it so that the loop's own step reaches the following option. For "--seed
        // 7", i goes from 0 to 1 here and to 2 in the loop. On false the error is set and the
        // caller must break.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = a + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a faulty option later in the line still makes the
            // whole result a failure.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            int frames = 0;
            if (!value(text)) {
                break;
            }
            // Zero is allowed. The field is optional, so a given 0 stays distinct from no --frames
            // at all, which each mode replaces with its own default.
            if (!parseNumber(text, frames) || frames < 0) {
                error = "--frames takes a whole number of frames, not \"" + text + "\"";
                break;
            }
            o.frames = frames;
        } else if (a == "--seed") {
            if (!value(text)) {
                break;
            }
            // The seed is unsigned, so "-1" is refused here instead of wrapping round to a huge
            // number.
            if (!parseNumber(text, o.seed)) {
                error = "--seed takes a whole number, not \"" + text + "\"";
                break;
            }
        } else if (a == "--log") {
            if (!value(o.logFile)) {
                break;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) {
                break;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) {
                break;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) {
                break;
            }
        } else if (a == "--content-dir") {
            if (!value(o.contentDir)) {
                break;
            }
        } else if (a == "--check-content") {
            o.checkContent = true;
            // The folder is optional: an argument that starts with two dashes is left for the next
            // turn of the loop, and checkDir stays empty, which main takes as the content folder.
            if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
                o.checkDir = arguments[++i];
            }
        } else if (a == "--check-levels") {
            o.checkLevelsMode = true;
            // Takes names up to the next argument with two leading dashes, so "--check-levels A B
            // --headless" collects A and B. Giving the option again adds to the list.
            while (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
                o.checkLevels.push_back(arguments[++i]);
            }
        } else if (a == "--save-scripts") {
            if (!value(o.scriptsDir)) {
                break;
            }
        } else if (a == "--dump") {
            if (!value(o.dumpFile)) {
                break;
            }
        } else if (a == "--script") {
            if (!value(o.script)) {
                break;
            }
        } else if (a == "--language") {
            if (!value(text)) {
                break;
            }
            if (text == "en") {
                o.language = engine::SystemLanguage::English;
            } else if (text == "zh") {
                o.language = engine::SystemLanguage::ChineseSimplified;
            } else {
                error = "--language takes en or zh, not \"" + text + "\"";
                break;
            }
        } else if (a == "--ads") {
            if (!value(text)) {
                break;
            }
            const std::optional<engine::DesktopAdEnding> ending =
                engine::parseDesktopAdEnding(text);
            if (!ending) {
                error =
                    "--ads takes watched, closed, failed, never or player, not \"" + text + "\"";
                break;
            }
            o.adEnding = *ending;
        } else if (a == "--size") {
            if (!value(text)) {
                break;
            }
            if (!parseSize(text, o.width, o.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels, not \"" + text + "\"";
                break;
            }
        } else {
            // A bare word that no option took ends up here too, such as the 30 in "--headless 30".
            error = "unknown option \"" + a + "\" (see --help)";
            break;
        }
    }
    // Tested after the loop because the two options may come in either order. An earlier error is
    // kept, so the user reads about the first fault.
    if (error.empty() && o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws in a window: it cannot run with --headless";
    }
    if (error.empty() && !o.scriptsDir.empty() && !o.checkLevelsMode) {
        error = "--save-scripts writes what --check-levels finds: give --check-levels too";
    }
    if (!error.empty()) {
        return engine::fail(std::move(error));
    }
    return o;
}

}  // namespace app
