/*
 * Plays the host side of the native bridge on a desktop by looking method names up in two tables
 * of handlers, one for calls and one for yes-or-no queries. The constructor fills both: analytics
 * calls are appended to a file as one JSON object per line, the other known calls are only logged.
 * handleCall and handleQuery can replace these handlers later.
 */
#include "engine/platform/desktop_activity.h"

#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kAnalyticsMethods[] = {"missionBegin", "missionComplete", "missionFail",
                                                  "customEvent"};
constexpr std::string_view kLoggedMethods[] = {
    "removeSlash",         "initAds",      "refresh",
    "showBannerAd",        "hideBannerAd", "showInterstitialAd",
    "showRewardedVideoAd", "showNativeAd", "hideNativeAd"};

std::string utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // strftime returns the number of characters written, which becomes the string's length. A time
    // such as 2024-01-02T03:04:05Z takes 20 of the 32 bytes.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

}  // namespace

DesktopActivity::DesktopActivity(NativeBridge& bridge) : bridge_(&bridge) {
    const std::filesystem::path& folder = bridge.runtime().options().dataDirectory;
    // Without a data folder analyticsFile_ stays empty, and appendAnalytics takes that as the sign
    // to log instead of write.
    if (!folder.empty()) {
        analyticsFile_ = folder / kAnalyticsFile;
    }
    // The handlers capture a view of the name, which points at a literal that lasts as long as the
    // program. They also capture this, so the object must stay where it was built while they are
    // in use.
    for (const std::string_view method : kAnalyticsMethods) {
        handleCall(std::string(method), [this, method](const NativeArguments& arguments) {
            appendAnalytics(method, arguments);
        });
    }
    for (const std::string_view method : kLoggedMethods) {
        handleCall(std::string(method), [method](const NativeArguments& arguments) {
            log::info("desktop host: {}", describeNativeCall(method, arguments));
        });
    }
    handleQuery("isPackageInstalled", [](const NativeArguments&) { return false; });
}

void DesktopActivity::call(std::string_view method, const NativeArguments& arguments) {
    const auto found = calls_.find(method);
    if (found == calls_.end()) {
        log::info("desktop host: {} is not a method of the host",
                  describeNativeCall(method, arguments));
        return;
    }
    found->second(arguments);
}

std::optional<bool> DesktopActivity::query(std::string_view method,
                                           const NativeArguments& arguments) {
    const auto found = queries_.find(method);
    if (found == queries_.end()) {
        // No value means the method is unknown, which a caller can tell apart from a handler that
        // answered false.
        return std::nullopt;
    }
    return found->second(arguments);
}

void DesktopActivity::handleCall(std::string method, CallHandler handler) {
    // A later handler for the same name replaces the earlier one, the constructor's defaults
    // included.
    calls_.insert_or_assign(std::move(method), std::move(handler));
}

void DesktopActivity::handleQuery(std::string method, QueryHandler handler) {
    queries_.insert_or_assign(std::move(method), std::move(handler));
}

void DesktopActivity::appendAnalytics(std::string_view method,
                                      const NativeArguments& arguments) const {
    if (analyticsFile_.empty()) {
        log::info("desktop host (no data folder, not kept): {}",
                  describeNativeCall(method, arguments));
        return;
    }
    // The ordered type keeps the keys as inserted: time, method, arguments.
    nlohmann::ordered_json line;
    line["time"] = utcNow();
    line["method"] = method;
    // Made an array up front, so a call without arguments writes [] and not null.
    line["arguments"] = nlohmann::ordered_json::array();
    for (const NativeArgument& argument : arguments) {
        // visit passes the value with its own type, so a number is stored as a JSON number and not
        // as text.
        std::visit([&](const auto& value) { line["arguments"].push_back(value); }, argument);
    }
    // The error is not examined here: if the folder is missing, the file fails to open and the
    // test of out below reports it.
    std::error_code ignored;
    std::filesystem::create_directories(analyticsFile_.parent_path(), ignored);
    std::ofstream out(analyticsFile_, std::ios::binary | std::ios::app);
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so
    // each event stays a single line. The replace handler substitutes invalid UTF-8, where the
    // default would throw.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushed before the test because a failed write may show only once the buffer reaches the
    // file.
    out.flush();
    if (!out) {
        log::error("desktop host: the analytics event {} was not written to {}",
                   describeNativeCall(method, arguments), analyticsFile_.string());
    }
}

}  // namespace engine
