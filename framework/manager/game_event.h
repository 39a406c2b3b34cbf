// The framework's program-wide notifications: how the level code, the screens and the hub
// talk without holding references to each other.
//
// Every member is an engine::Notification (see engine/scene/notification.h for the exact
// rules: subscribe appends, unsubscribe removes the last equal handler, a raise calls the
// handlers subscribed when it began, in subscription order, before it returns; raising a
// list with no handler does nothing). Components subscribe when enabled and unsubscribe when
// disabled, so an unloaded scene leaves nothing behind; the lists are never cleared as a
// whole. Each list carries its member's name ("GameEvent.LevelComplete") for the checks that
// find a forgotten unsubscription.
#pragma once

#include "engine/scene/notification.h"

#include <string>

namespace torvin::manager {

struct GameEvent {
    GameEvent() = delete;

    // Play starts from the main screen.
    static engine::Notification<> GameStarted;
    // A category was picked: its index.
    static engine::Notification<int> CategorySelected;
    // A level was picked in the level list: its index.
    static engine::Notification<int> LevelSelected;
    static engine::Notification<> LevelBegin;
    // The level was won.
    static engine::Notification<> LevelComplete;
    // The level was lost: the reason (the empty string in this game).
    static engine::Notification<const std::string&> LevelFail;
    static engine::Notification<> LevelPaused;
    static engine::Notification<> LevelResumed;
    // A balance changed: the balance after the change (not the change), the currency index.
    static engine::Notification<int, int> CurrencyUpdated;
    // A daily reward was claimed: the index of its slot.
    static engine::Notification<int> DailyRewardClaimed;
    // The level collected currency to pay at its end: the amount, the currency index.
    static engine::Notification<int, int> CurrencyCollected;
    static engine::Notification<> RestartLevel;
    static engine::Notification<> ForwardLevel;
    static engine::Notification<> NoAdsWithVideo;
    // The hero's last bullet has faded with the magazine empty and the level undecided: the
    // level stays open, and the game screen offers a retry and a skip.
    static engine::Notification<> OutOfBullets;
    // A message box is asked for: title, text.
    static engine::Notification<const std::string&, const std::string&> MessagePoped;
    // A toast is asked for: the text to show.
    static engine::Notification<const std::string&> ToastPoped;
};

}  // namespace torvin::manager
