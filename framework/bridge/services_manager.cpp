/*
 * Registers the component at static initialisation, so content can fill its two leaderboard id
 * lists and bind Initialize and SetupNetwork as operations, both of which do nothing when called.
 */
#include "framework/bridge/services_manager.h"

#include "engine/content/registration.h"

namespace torvin::bridge {
namespace {

const auto registered = engine::registerComponent<ServicesManager>("ServicesManager")
                            .field("iOSLeaderboardID", &ServicesManager::iOSLeaderboardID)
                            .field("androidLeaderboardID", &ServicesManager::androidLeaderboardID)
                            .operation("Initialize", &ServicesManager::Initialize)
                            .operation("SetupNetwork", &ServicesManager::SetupNetwork);

}  // namespace
}  // namespace torvin::bridge
