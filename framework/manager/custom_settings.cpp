/*
 * Keeps, for each runtime, one parsed record, a flag for the read under way and a queue of
 * callbacks. ReadSettings raises the flag and issues the GET; its answer goes to OnSettingsRead,
 * which parses and stores it. Both finish through endRead, the one place that lowers the flag and
 * empties the queue, so a new way out of a read has to pass through it too.
 */
#include "framework/manager/custom_settings.h"

#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "framework/utils/json_text.h"
#include "framework/utils/web_request.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace torvin::manager {
namespace {

// The runtime's record and the read in progress.
class CustomSettingsState : public engine::System {
public:
    explicit CustomSettingsState(engine::Runtime&) {}

    std::optional<CustomSettings> record;
    bool reading = false;
    std::vector<std::function<void()>> waiting;
};

CustomSettingsState& stateOf(engine::Runtime& runtime) {
    return runtime.system<CustomSettingsState>();
}

// Ends the read: the callbacks run once each, including any queued while they run.
void endRead(CustomSettingsState& state) {
    // Lowered before the callbacks run, so one that calls WhenReadEnded is answered at once and
    // one that calls ReadSettings can start a new read. In that case the loop stops, and callbacks
    // queued meanwhile wait for the new read.
    state.reading = false;
    while (!state.waiting.empty() && !state.reading) {
        // Moved out first because a callback may append to `waiting`, which would invalidate the
        // iteration.
        std::vector<std::function<void()>> callbacks = std::move(state.waiting);
        state.waiting.clear();
        for (const auto& callback : callbacks) {
            callback();
        }
    }
}

}  // namespace

std::optional<CustomSettings> CustomSettings::Parse(std::string_view text, const std::string& file,
                                                    engine::ContentFaults& faults) {
    const std::optional<nlohmann::json> parsed = utils::parseJsonObject<nlohmann::json>(
        text, file, faults, "the custom settings are a JSON object: {\"adsConfig\": {...}}");
    if (!parsed) {
        return std::nullopt;
    }
    const nlohmann::json& document = *parsed;
    CustomSettings settings;
    const auto ads = document.find("adsConfig");
    // A missing or null "adsConfig" is valid: the text {} gives a record without an ads
    // configuration, not a failed parse.
    if (ads == document.end() || ads->is_null()) {
        return settings;
    }
    settings.adsConfig = bridge::AdsConfig::FromJson(ads->dump(), file, faults, "$.adsConfig");
    if (!settings.adsConfig) {
        return std::nullopt;
    }
    return settings;
}

const CustomSettings* CustomSettings::customSettings(engine::Runtime& runtime) {
    const std::optional<CustomSettings>& record = stateOf(runtime).record;
    // Points into the runtime's state, so a later successful read changes what the caller sees
    // through it.
    return record ? &*record : nullptr;
}

void CustomSettings::ReadSettings(engine::Runtime& runtime, utils::WebRequest* webRequest) {
    CustomSettingsState& state = stateOf(runtime);
    if (state.reading) {
        return;
    }
    const std::filesystem::path path = runtime.options().contentDirectory / settingsFile;
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined counts as no file.
    if (!webRequest || !std::filesystem::exists(path, error)) {
        endRead(state);
        return;
    }
    state.reading = true;
    // The callback keeps a bare pointer, so the runtime must outlive the request.
    webRequest->HttpGet(
        path.string(), "",
        [runtime = &runtime](const std::optional<engine::WebResponse>& response) {
            OnSettingsRead(*runtime, response ? std::optional(response->text()) : std::nullopt);
        });
}

void CustomSettings::OnSettingsRead(engine::Runtime& runtime,
                                    const std::optional<std::string>& text) {
    CustomSettingsState& state = stateOf(runtime);
    if (text && !text->empty()) {
        engine::log::info("downloadHandler.text is " + *text);
        engine::ContentFaults faults;
        if (std::optional<CustomSettings> parsed =
                Parse(*text, std::string(settingsFile), faults)) {
            state.record = std::move(parsed);
        } else {
            faults.log();
        }
    }
    // Reached on every outcome; otherwise a failed read would leave the waiting callbacks uncalled
    // and block later reads.
    endRead(state);
}

bool CustomSettings::IsReading(engine::Runtime& runtime) {
    return stateOf(runtime).reading;
}

void CustomSettings::WhenReadEnded(engine::Runtime& runtime, std::function<void()> callback) {
    // Calling an empty std::function throws, so it is dropped before it can be queued.
    if (!callback) {
        return;
    }
    CustomSettingsState& state = stateOf(runtime);
    if (state.reading) {
        state.waiting.push_back(std::move(callback));
    } else {
        callback();
    }
}

}  // namespace torvin::manager
