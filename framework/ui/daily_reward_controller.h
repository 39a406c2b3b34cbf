// DailyRewardController: the daily reward screen, a row of day cards over a cycle of seven.
//
// Progress lives in the save's player log: `claimTimes` counts every claim ever made, today's
// card is claimTimes mod 7, and a day counts as claimed by its date, so one claim per
// calendar day. Open (called by the hub right after it made the screen) lays out the cards:
//   - claimed today: no glow; the cards up to (claimTimes - 1) mod 7 ticked; labelClaimed
//     shows in place of the claim buttons;
//   - not claimed: the cards before today's ticked, today's glowing (currentIndex); the normal
//     claim button is invisible for 1.5 s, fades in over 1 s on the game clock and becomes
//     usable when the fade ends; the extra claim's background pulses to 1.05 and back every
//     second, on real time.
// Every card shows its day of dailyRewardSetting.rewardCurrencies. With
// ultraRewardFromShopItems the last card offers the first locked shop item (count 1) in
// place of its currency while one is locked; once that day is claimed it shows the item the
// log recorded.
//
// ClaimNormal pays the day once, ClaimEx (the reward of a rewarded video, no click) twice; a
// shop item is unlocked instead and the rate does not apply. A claim closes the screen first;
// once it has closed it pays, records the claim in the log, shows the reward screen and raises
// GameEvent.DailyRewardClaimed(currentIndex). The callback runs when that reward screen is
// dismissed; CloseDailyReward runs it once the screen has closed. Only the first claim or
// close of a screen counts: a press while the screen closes does nothing, so a day is never
// paid twice.
//
// Closing: the panel closes; when its close has ended the screen sends ScreenDismissed upwards
// (the hub's guard clears), its object goes, then the continuation runs. Without a panel the
// screen neither opens nor closes and its buttons do nothing.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"
#include "framework/ui/daily_reward_item_controller.h"
#include "framework/ui/tweening_canvas.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class GroupControl;
}
namespace torvin::shop {
struct Item;
}

namespace torvin::ui {

class DailyRewardController : public engine::Component {
public:
    using Callback = std::function<void()>;
    // The cycle of days: today's card is claimTimes mod this.
    static constexpr std::int32_t kCycleDays = 7;

    // ---- configured ----
    std::vector<engine::Handle<DailyRewardItemController>> itemControllers;
    engine::Handle<TweeningCanvas> tweeningCanvas;
    engine::Handle<engine::SceneObject> buttonsClaim;
    engine::Handle<engine::SceneObject> buttonExBackground;
    engine::Handle<engine::SceneObject> labelClaimed;
    engine::Handle<engine::GroupControl> buttonNormal;

    // ---- working ----
    engine::tween::TweenHandle buttonExTween;
    std::int32_t currentIndex = 0;
    Callback callback;
    const shop::Item* ultraRewardItem = nullptr;

    // Lays the cards and the buttons out from the log and today's date, and opens the panel.
    void Open(Callback done);
    // The buttons: the normal claim (the click, then once), the extra claim (twice, no click),
    // and the close (the low click, then the callback once the screen has closed).
    void ClaimNormal();
    void ClaimEx();
    void CloseDailyReward();

    // Stops the pulse and every card's glow where they stand.
    void onDisabled() override;

private:
    struct Shown;
    // What card `slot` shows, given the log's count `claims` and whether today is claimed.
    Shown SlotReward(std::int32_t slot, std::int32_t claims, bool claimedToday);
    void ShowButtons(bool claimedToday);
    void Claim(std::int32_t rate);
    // Closes the panel; once closed: ScreenDismissed upwards, the object goes, `then` runs.
    // False (and nothing happens) without a panel or when the screen is already closing.
    bool CloseScreen(Callback then);

    bool closing_ = false;
};

}  // namespace torvin::ui
