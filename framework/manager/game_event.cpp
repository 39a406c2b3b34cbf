/*
 * Defines the one program-wide object behind each notification, shared by whoever raises it and
 * whoever subscribes. Nothing here orders their construction against static objects of other
 * source files, so a static initialiser should not subscribe.
 */
#include "framework/manager/game_event.h"

namespace torvin::manager {

engine::Notification<> GameEvent::GameStarted{"GameEvent.GameStarted"};
engine::Notification<int> GameEvent::CategorySelected{"GameEvent.CategorySelected"};
engine::Notification<int> GameEvent::LevelSelected{"GameEvent.LevelSelected"};
engine::Notification<> GameEvent::LevelBegin{"GameEvent.LevelBegin"};
engine::Notification<> GameEvent::LevelComplete{"GameEvent.LevelComplete"};
// The text is passed by reference: a handler that keeps it beyond the call should copy it.
engine::Notification<const std::string&> GameEvent::LevelFail{"GameEvent.LevelFail"};
engine::Notification<> GameEvent::LevelPaused{"GameEvent.LevelPaused"};
engine::Notification<> GameEvent::LevelResumed{"GameEvent.LevelResumed"};
// Both arguments are ints, so swapping them still compiles: a balance of 120 in currency 1 is
// raised as (120, 1).
engine::Notification<int, int> GameEvent::CurrencyUpdated{"GameEvent.CurrencyUpdated"};
engine::Notification<int> GameEvent::DailyRewardClaimed{"GameEvent.DailyRewardClaimed"};
engine::Notification<int, int> GameEvent::CurrencyCollected{"GameEvent.CurrencyCollected"};
engine::Notification<> GameEvent::RestartLevel{"GameEvent.RestartLevel"};
engine::Notification<> GameEvent::ForwardLevel{"GameEvent.ForwardLevel"};
engine::Notification<> GameEvent::NoAdsWithVideo{"GameEvent.NoAdsWithVideo"};
engine::Notification<> GameEvent::OutOfBullets{"GameEvent.OutOfBullets"};
engine::Notification<const std::string&, const std::string&> GameEvent::MessagePoped{
    "GameEvent.MessagePoped"};
engine::Notification<const std::string&> GameEvent::ToastPoped{"GameEvent.ToastPoped"};

}  // namespace torvin::manager
