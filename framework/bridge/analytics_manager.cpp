/*
 * Forwards each event as one message to the native activity: the texts are copied into owned
 * strings and sent by method name, with the arguments in a fixed order. The methods share no
 * state, need no order among themselves and return nothing, so a caller cannot learn whether an
 * event arrived.
 */
#include "framework/bridge/analytics_manager.h"

#include "engine/content/registration.h"
#include "framework/utils/torvin_utils.h"

#include <string>

namespace torvin::analytics {
namespace {

const auto registered = engine::registerComponent<AnalyticsManager>("AnalyticsManager");

std::string text(std::string_view value) {
    return std::string(value);
}

}  // namespace

void AnalyticsManager::MissionBegin(std::string_view missionId) {
    TorvinUtils::CallNativeActivity(runtime(), "missionBegin", {text(missionId)});
}

void AnalyticsManager::MissionComplete(std::string_view missionId) {
    TorvinUtils::CallNativeActivity(runtime(), "missionComplete", {text(missionId)});
}

void AnalyticsManager::MissionFail(std::string_view missionId, std::string_view reason) {
    TorvinUtils::CallNativeActivity(runtime(), "missionFail", {text(missionId), text(reason)});
}

void AnalyticsManager::CustomEvent(std::string_view eventId, const EventMap& eventData) {
    // The map travels as one JSON text, so this message has two arguments however many pairs there
    // are.
    TorvinUtils::CallNativeActivity(runtime(), "customEvent",
                                    {text(eventId), EventData::FromMap(eventData).ToJson()});
}

}  // namespace torvin::analytics
