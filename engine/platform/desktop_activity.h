// The desktop host: the native activity a desktop run of the game talks to, in place of the
// phone's host application.
//
// What it does for each method of the game's activity:
// - analytics ("missionBegin", "missionComplete", "missionFail", "customEvent"): appends one
//   JSON line {"time": ..., "method": ..., "arguments": [...]} to "analytics.jsonl" in the
//   data folder (time in UTC, ISO 8601, to the second; texts as JSON strings, integers as
//   numbers; bytes that are not UTF-8 written as U+FFFD). Without a data folder the events are
//   only logged; a file that cannot be written is reported and the run goes on.
// - "isPackageInstalled": false, whatever the package (no store apps on a desktop).
// - "removeSlash" and the ads methods: a log line each ("desktop host: showBannerAd(...)").
// - any other call: a log line that the host has no such method; any other query: none, so
//   the caller takes its default.
// The simulated ad networks replace the ads methods' entries with handleCall / handleQuery;
// they answer through bridge().post(...) as a phone's host would.
#pragma once

#include "engine/platform/native_activity.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DesktopActivity : public NativeActivity {
public:
    static constexpr std::string_view kAnalyticsFile = "analytics.jsonl";

    using CallHandler = std::function<void(const NativeArguments&)>;
    using QueryHandler = std::function<std::optional<bool>(const NativeArguments&)>;

    explicit DesktopActivity(NativeBridge& bridge);

    void call(std::string_view method, const NativeArguments& arguments) override;
    std::optional<bool> query(std::string_view method, const NativeArguments& arguments) override;

    // What the host does for `method` from now on, in place of what it did.
    void handleCall(std::string method, CallHandler handler);
    void handleQuery(std::string method, QueryHandler handler);

    NativeBridge& bridge() const { return *bridge_; }
    // The analytics file (empty without a data folder).
    const std::filesystem::path& analyticsFile() const { return analyticsFile_; }

private:
    void appendAnalytics(std::string_view method, const NativeArguments& arguments) const;

    NativeBridge* bridge_;
    std::filesystem::path analyticsFile_;
    std::map<std::string, CallHandler, std::less<>> calls_;
    std::map<std::string, QueryHandler, std::less<>> queries_;
};

}  // namespace engine
