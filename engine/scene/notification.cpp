#include "engine/scene/notification.h"

#include <algorithm>

namespace engine {
namespace {

// Function-local so that notifications living in static storage (the program-wide event
// lists) can register whatever the order of static initialisation.
std::vector<NotificationBase*>& registry() {
    static std::vector<NotificationBase*> all;
    return all;
}

}  // namespace

NotificationBase::NotificationBase(const char* name) : name_(name) {
    registry().push_back(this);
}

NotificationBase::~NotificationBase() {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<HeldNotification> liveNotificationHandlers() {
    std::vector<HeldNotification> held;
    for (const NotificationBase* notification : registry()) {
        if (const std::size_t count = notification->handlerCount(); count > 0) {
            held.push_back({notification->name(), count});
        }
    }
    return held;
}

}  // namespace engine
