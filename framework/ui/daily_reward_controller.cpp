/*
 * Shows the daily reward cards, takes a claim and pays it once the screen has closed. Open derives
 * every card's state from the number of claims and whether today is among them, leaving
 * `currentIndex` and `ultraRewardItem` behind for a later claim, so it must run before one. Claim
 * turns these into a Payment, and CloseScreen animates the panel away, destroys the screen and
 * only then runs the payment. Because of that order the payment carries copies and uses nothing of
 * the controller.
 */
#include "framework/ui/daily_reward_controller.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/shop_manager.h"
#include "framework/ui/click_sound.h"

#include <glm/glm.hpp>

namespace torvin::ui {

// What one card displays; the default, no picture and a count of zero, stands for a day without a
// reward.
struct DailyRewardController::Shown {
    std::shared_ptr<const engine::Picture> sprite;
    std::int32_t count = 0;
};

namespace {

namespace tween = engine::tween;
using manager::GameEvent;
using manager::RewardCurrency;
using manager::TorvinManager;

const auto registered =
    engine::registerComponent<DailyRewardController>("DailyRewardController")
        .field("itemControllers", &DailyRewardController::itemControllers)
        .field("tweeningCanvas", &DailyRewardController::tweeningCanvas)
        .field("buttonsClaim", &DailyRewardController::buttonsClaim)
        .field("buttonExBackground", &DailyRewardController::buttonExBackground)
        .field("labelClaimed", &DailyRewardController::labelClaimed)
        .field("buttonNormal", &DailyRewardController::buttonNormal)
        .operation("ClaimNormal", &DailyRewardController::ClaimNormal)
        .operation("ClaimEx", &DailyRewardController::ClaimEx)
        .operation("CloseDailyReward", &DailyRewardController::CloseDailyReward);

// The normal claim: hidden for 1.5 s, then faded in over 1 s, on the game clock.
constexpr float kNormalDelaySeconds = 1.5f;
constexpr float kNormalFadeSeconds = 1.0f;
// The extra claim's pulse: to 1.05 and back, 0.5 s each way, on real time.
constexpr float kPulseScale = 1.05f;
constexpr float kPulseSeconds = 0.5f;

// None when the hub, its settings or the reward table is missing; callers have to check.
const manager::DailyReward* dailyTable() {
    const TorvinManager* hub = TorvinManager::instance();
    return hub && hub->gameSettings ? hub->gameSettings->dailyRewardSetting.get() : nullptr;
}

// Day `slot` of the table, or none (logged) when the table does not reach it.
const RewardCurrency* dayReward(std::int32_t slot) {
    const manager::DailyReward* table = dailyTable();
    if (table && slot >= 0 && static_cast<std::size_t>(slot) < table->rewardCurrencies.size()) {
        return &table->rewardCurrencies[static_cast<std::size_t>(slot)];
    }
    engine::log::error("DailyRewardController: the settings' dailyRewardSetting has no day {}",
                       slot);
    return nullptr;
}

// The icon of currency `index`, or none.
std::shared_ptr<const engine::Picture> currencyIcon(std::int32_t index) {
    const TorvinManager* hub = TorvinManager::instance();
    // An index outside the list quietly gives no icon, whereas a missing day is logged.
    if (!hub || index < 0 || static_cast<std::size_t>(index) >= hub->currencies().size()) {
        return nullptr;
    }
    return hub->currencies()[static_cast<std::size_t>(index)].icon;
}

// The shop item `id` of category `category`, or none.
const shop::Item* shopItem(const std::string& category, const std::string& id) {
    const shop::ShopManager* shop = TorvinManager::shopManager();
    const auto* groups = shop ? shop->groupDictionary() : nullptr;
    if (!groups) {
        return nullptr;
    }
    const auto found = groups->find(category);
    if (found == groups->end()) {
        return nullptr;
    }
    for (const auto& item : found->second) {
        // The list may hold empty entries, which are passed over.
        if (item && item->id == id) {
            return item.get();
        }
    }
    return nullptr;
}

// What a claim pays, worked out before the screen goes.
struct Payment {
    std::int32_t slot = 0;
    const shop::Item* item = nullptr;  // the ultra reward, when it is one
    RewardCurrency reward;
    std::int32_t rate = 1;
};

// Pays, records, shows the reward screen (whose dismissal runs `done`) and tells the markers.
void pay(const Payment& payment, DailyRewardController::Callback done) {
    TorvinManager* hub = TorvinManager::instance();
    // With no hub nothing can be paid, but the caller's continuation still runs so that its flow
    // does not stall.
    if (!hub) {
        if (done) {
            done();
        }
        return;
    }
    save::GameSaveManager* save = TorvinManager::gameSaveManager();
    if (payment.item) {
        // An item is granted as a single unlock; the rate applies only to currency.
        payment.item->SetEnable(true, false);
        if (save) {
            save->GetPlayerLog().ClaimUltraRewardFromShop(save->today(), payment.item->category,
                                                          payment.item->id);
        }
        hub->ShowRewardScreen(payment.item->sprite, 1, std::move(done));
    } else {
        // A day worth 50 pays 50 at rate 1 and 100 at rate 2; the reward screen shows this
        // multiplied amount too.
        const std::int32_t amount = payment.reward.count * payment.rate;
        hub->UpdateCurrency(amount, payment.reward.currencyIndex);
        if (save) {
            save->GetPlayerLog().Claim(save->today());
        }
        hub->ShowRewardScreen(payment.reward.currencyIndex, amount, std::move(done));
    }
    // Raised last, after the balance or item and the log have been updated, so listeners that read
    // them find the new state.
    GameEvent::DailyRewardClaimed.raise(payment.slot);
}

}  // namespace

void DailyRewardController::Open(Callback done) {
    callback = std::move(done);
    save::GameSaveManager* save = TorvinManager::gameSaveManager();
    const std::int32_t claims = save ? save->GetPlayerLog().claimTimes : 0;
    // Without a save manager the player counts as having no claims and none today, so the first
    // card glows.
    const bool claimedToday = save && save->GetPlayerLog().hasClaimed(save->today());
    // The claim count keeps growing over the cycles; the remainder is the slot that comes next.
    const std::int32_t today = claims % kCycleDays;
    for (std::size_t i = 0; i < itemControllers.size(); ++i) {
        const auto slot = static_cast<std::int32_t>(i);
        bool glows = false;
        bool ticked = false;
        if (claimedToday) {
            // The count already includes today's claim, hence the minus one. With a cycle of 7 and
            // 7 claims, slot 6 was filled today and all seven cards are ticked; 7 % 7 would tick
            // just the first.
            ticked = slot <= (claims - 1) % kCycleDays;
        } else {
            ticked = slot < today;
            glows = slot == today;
            if (glows) {
                // Remembered for Claim, which has no slot argument.
                currentIndex = slot;
            }
        }
        // Also sets `ultraRewardItem` when it reaches the last card, so this call does more than
        // look up a picture.
        const Shown shown = SlotReward(slot, claims, claimedToday);
        if (DailyRewardItemController* card = itemControllers[i].get()) {
            card->Setup(shown.sprite, shown.count, glows, ticked);
        }
    }
    ShowButtons(claimedToday);
    if (TweeningCanvas* panel = tweeningCanvas.get()) {
        panel->Open();
    }
}

DailyRewardController::Shown DailyRewardController::SlotReward(std::int32_t slot,
                                                               std::int32_t claims,
                                                               bool claimedToday) {
    const manager::DailyReward* table = dailyTable();
    const auto slots = static_cast<std::int32_t>(itemControllers.size());
    // Only the last card can hold the shop item. A match also means there is at least one card, so
    // the divisions by `slots` below cannot be by zero.
    if (table && table->ultraRewardFromShopItems && slot == slots - 1) {
        // Unless today's claim was the one that filled the last card, the card previews the next
        // locked item. If it was, that item is no longer locked, so the history has to tell what
        // was won.
        if (!claimedToday || claims % slots != 0) {
            const shop::ShopManager* shop = TorvinManager::shopManager();
            ultraRewardItem = shop ? shop->FindFirstLockedItem() : nullptr;
            // With nothing left to unlock, control falls through to the table's currency reward
            // for this day, and Claim makes the same choice.
            if (ultraRewardItem) {
                return {ultraRewardItem->sprite, 1};
            }
        } else if (save::GameSaveManager* save = TorvinManager::gameSaveManager()) {
            const auto& history = save->GetPlayerLog().ultraRewardClaimHistories;
            // The history must have one entry per completed round for its last entry to be this
            // one: with 7 cards and 14 claims, 14 / 7 asks for two. Otherwise the currency reward
            // is shown.
            if (!history.empty() && static_cast<std::size_t>(claims / slots) == history.size()) {
                const shop::Item* won =
                    shopItem(history.back().shopCategoryName, history.back().shopItemId);
                // An item no longer found in the shop leaves the card without a picture but still
                // with a count of one.
                return {won ? won->sprite : nullptr, 1};
            }
        }
    }
    const RewardCurrency* reward = dayReward(slot);
    return reward ? Shown{currencyIcon(reward->currencyIndex), reward->count} : Shown{};
}

void DailyRewardController::ShowButtons(bool claimedToday) {
    if (engine::SceneObject* buttons = buttonsClaim.get()) {
        buttons->setActive(!claimedToday);
    }
    if (engine::SceneObject* label = labelClaimed.get()) {
        label->setActive(claimedToday);
    }
    // The animations below belong to the claim buttons, which are hidden once today is claimed.
    if (claimedToday) {
        return;
    }
    if (engine::GroupControl* normal = buttonNormal.get()) {
        normal->setAlpha(0.0f);
        // The control may be destroyed during the 2.5 s of delay and fade, so the callback tests a
        // handle.
        engine::Handle<engine::GroupControl> fading(normal);
        tween::fadeTo(*normal, 1.0f, kNormalFadeSeconds)
            .ease(tween::Ease::Linear)
            .delay(kNormalDelaySeconds)
            .onComplete([fading] {
                engine::Button* button =
                    fading ? fading->object().component<engine::Button>() : nullptr;
                if (button) {
                    // The button becomes interactable at full opacity, not while it is still
                    // fading in.
                    button->setInteractable(true);
                }
            });
    }
    if (engine::SceneObject* background = buttonExBackground.get()) {
        // The yoyo returns to the starting scale, so it has to begin at exactly 1 to swing between
        // 1 and 1.05.
        background->transform().setLocalScale(glm::vec3(1.0f));
        // Endless, so the handle is kept for onDisabled to stop it; the fade above ends by itself.
        buttonExTween = tween::scaleTo(background->transform(), kPulseScale, kPulseSeconds)
                            .ease(tween::Ease::Linear)
                            .loops(tween::kEndless, tween::LoopType::Yoyo)
                            .realTime();
    }
}

void DailyRewardController::ClaimNormal() {
    // Tested before the click, so a press that cannot close the screen makes no sound.
    if (closing_ || !tweeningCanvas) {
        return;
    }
    PlayForwardClick();
    Claim(1);
}

void DailyRewardController::ClaimEx() {
    // Pays double. A repeated press is turned away by CloseScreen, so it cannot pay twice.
    Claim(2);
}

void DailyRewardController::Claim(std::int32_t rate) {
    Payment payment{currentIndex, nullptr, {}, rate};
    const manager::DailyReward* table = dailyTable();
    const bool lastSlot = currentIndex == static_cast<std::int32_t>(itemControllers.size()) - 1;
    // The same conditions that put the item on the last card, so what is paid matches what was
    // shown.
    if (lastSlot && table && table->ultraRewardFromShopItems && ultraRewardItem) {
        payment.item = ultraRewardItem;
    } else if (const RewardCurrency* reward = dayReward(currentIndex)) {
        payment.reward = *reward;
    }
    // Payment and callback are captured by value because the controller is already destroyed when
    // they are used.
    CloseScreen([payment, done = callback] { pay(payment, done); });
}

void DailyRewardController::CloseDailyReward() {
    if (closing_ || !tweeningCanvas) {
        return;
    }
    PlayBackwardClick();
    CloseScreen([done = callback] {
        if (done) {
            done();
        }
    });
}

bool DailyRewardController::CloseScreen(Callback then) {
    TweeningCanvas* panel = tweeningCanvas.get();
    // False means no close was started and `then` will not run.
    if (!panel || closing_) {
        return false;
    }
    closing_ = true;
    engine::Handle<DailyRewardController> self(this);
    panel->Close([self, then = std::move(then)] {
        if (self) {
            // The dismissal is reported before `then` runs, so whoever hears it knows this screen
            // is gone before a reward screen is requested.
            self->object().sendUpwards("ScreenDismissed", self.get());
            self->object().destroy();
        }
        // Outside the test of `self`: even if the screen was destroyed by other means during the
        // close, a claim already made is still paid.
        if (then) {
            then();
        }
    });
    return true;
}

void DailyRewardController::onDisabled() {
    buttonExTween.kill();
    for (const auto& card : itemControllers) {
        if (DailyRewardItemController* slot = card.get()) {
            // Each card holds its own tween, so stopping the pulse alone would leave theirs
            // running.
            slot->tween.kill();
        }
    }
}

}  // namespace torvin::ui
