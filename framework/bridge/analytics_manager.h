// AnalyticsManager: hands level progress and named events to the host's analytics service,
// through the native activity. The hub adds it to its own object at its first activation and
// publishes it (TorvinManager::analyticsManager()); every sender checks that it exists.
//
// Each call goes to the activity by method name and is dropped silently when the run has no
// activity. No state.
#pragma once

#include "engine/scene/component.h"
#include "framework/bridge/event_data.h"

#include <string_view>

namespace torvin::analytics {

class AnalyticsManager : public engine::Component {
public:
    // "missionBegin"(missionId).
    void MissionBegin(std::string_view missionId);
    // "missionComplete"(missionId).
    void MissionComplete(std::string_view missionId);
    // "missionFail"(missionId, reason).
    void MissionFail(std::string_view missionId, std::string_view reason);
    // "customEvent"(eventId, the EventData JSON of `eventData`).
    void CustomEvent(std::string_view eventId, const EventMap& eventData);
};

}  // namespace torvin::analytics
