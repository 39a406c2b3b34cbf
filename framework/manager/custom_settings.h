// CustomSettings: the optional "settings.json" packaged with the app, which can replace
// the built-in ads configuration.
//
// The file is a JSON object; its "adsConfig" (an AdsConfig object) is what the ads manager
// uses in place of every other configuration when present. Other members are ignored.
//
// The program's record belongs to the runtime: none until a read has succeeded, replaced
// by each later successful read, never cleared before teardown. A read that finds no file,
// an empty file or a broken one leaves it as it was (a broken file is logged with the file
// and the JSON path).
//
// Reading it: ReadSettings asks the hub's web request component for a GET of the file's
// path in the packaged data folder; the answer comes in a later frame. Without a web request
// component, or without the file, nothing is read and the read ends at once, quietly (the
// game ships without the file). While a read is under way a second ask is not needed and
// starts nothing.
//
// Waiting for it: whoever consults the record at start-up (the ads manager) runs after
// WhenReadEnded, which calls back at once when no read is under way and otherwise when the
// read under way has ended, whatever its outcome. docs/settings.md has the start-up order.
#pragma once

#include "engine/content/content_fault.h"
#include "framework/bridge/ads_config.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace torvin::utils {
class WebRequest;
}

namespace torvin::manager {

struct CustomSettings {
    // The file's name inside the packaged data folder.
    static constexpr std::string_view settingsFile = "settings.json";

    std::optional<bridge::AdsConfig> adsConfig;

    // Reads the file's text; `file` names it in faults. None when it is not such a file,
    // with every fault added to `faults`.
    static std::optional<CustomSettings> Parse(std::string_view text, const std::string& file,
                                               engine::ContentFaults& faults);

    // The runtime's record, or none.
    static const CustomSettings* customSettings(engine::Runtime& runtime);

    // Asks for the file to be read through `webRequest` (none: nothing is read).
    static void ReadSettings(engine::Runtime& runtime, utils::WebRequest* webRequest);

    // What the end of a read does with its answer: nothing for none or an empty text;
    // otherwise logs "downloadHandler.text is " and the text, parses it and stores the
    // record, replacing any earlier one (a text that does not parse is logged and dropped).
    // Then every WhenReadEnded callback waiting for the read runs.
    static void OnSettingsRead(engine::Runtime& runtime, const std::optional<std::string>& text);

    // Whether a read has been asked and has not ended yet.
    static bool IsReading(engine::Runtime& runtime);
    // Calls `callback` once no read is under way: now, or when the read under way ends.
    static void WhenReadEnded(engine::Runtime& runtime, std::function<void()> callback);
};

}  // namespace torvin::manager
