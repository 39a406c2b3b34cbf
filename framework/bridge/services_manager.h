// ServicesManager: the platform services of other stores (leaderboards, sign-in networks,
// quit confirmation). On this platform every operation does nothing and the queries answer
// fixed values; the component exists so that screens can ask it the same way everywhere.
// A one-instance service (Singleton).
#pragma once

#include "framework/utils/singleton.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvin::bridge {

class ServicesManager : public utils::Singleton<ServicesManager> {
public:
    // Leaderboard ids per index, for the stores that have them; not read on this platform.
    std::vector<std::string> iOSLeaderboardID;
    std::vector<std::string> androidLeaderboardID;

    void Initialize() {}
    void OpenURL(std::string_view /*address*/) {}
    void OpenLeaderboard(std::int32_t /*index*/) {}
    void SubmitScore(std::int32_t /*score*/, std::int32_t /*index*/) {}
    void LogEvent(std::string_view /*event*/, std::string_view /*parameter*/,
                  std::string_view /*value*/) {}
    void SetupNetwork() {}
    bool ConfirmQuit() const { return false; }
    // The "black" presentation mode (BlackSwitcher): always off here.
    bool IsBlack() const { return false; }
    bool IsWeixinInstalled() const { return true; }
};

}  // namespace torvin::bridge
