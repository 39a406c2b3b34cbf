/*
 * Runs a prize wheel: Open fills the segments from the settings table, a spin draws one by weight,
 * the wheel turns to it, and GrantReward pays it. Spin charges a ticket and then calls DoSpin,
 * which charges nothing itself. The winner is fixed before the turn starts, so the animation only
 * shows a result already drawn. The flags spinning_ and closing_ keep spins and closing from
 * overlapping, and ultraRewardItem links the item shown on the last segment to the one paid.
 */
#include "framework/ui/spin_wheel_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/time/random.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/audio/audio_player.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/shop_manager.h"
#include "framework/ui/click_sound.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <limits>
#include <string>

namespace torvin::ui {
namespace {

using manager::GameEvent;
using manager::TorvinManager;

const auto registered = engine::registerComponent<SpinWheelController>("SpinWheelController")
                            .field("tweeningCanvas", &SpinWheelController::tweeningCanvas)
                            .field("wheelRoot", &SpinWheelController::wheelRoot)
                            .field("items", &SpinWheelController::items)
                            .field("ButtonWithVideo", &SpinWheelController::ButtonWithVideo)
                            .field("ButtonWithTicket", &SpinWheelController::ButtonWithTicket)
                            .field("ticketCurrencyIndex", &SpinWheelController::ticketCurrencyIndex)
                            .field("spinWheelClip", &SpinWheelController::spinWheelClip)
                            .operation("Spin", &SpinWheelController::Spin)
                            .operation("DoSpin", &SpinWheelController::DoSpin)
                            .operation("CloseSpinWheel", &SpinWheelController::CloseSpinWheel);

// The icon of currency `index`, or none for an index the settings do not have.
std::shared_ptr<const engine::Picture> currencyIcon(const TorvinManager& hub, std::int32_t index) {
    const auto& currencies = hub.currencies();
    if (index < 0 || static_cast<std::size_t>(index) >= currencies.size()) {
        return nullptr;
    }
    return currencies[static_cast<std::size_t>(index)].icon;
}

// Puts `icon` and `count` into the segment's first image and first text label. A reward
// without a picture hides the image, which would otherwise show as a plain white square.
void showOnSegment(engine::SceneObject& segment, std::shared_ptr<const engine::Picture> icon,
                   std::int32_t count) {
    if (auto* image = segment.componentInChildren<engine::Image>()) {
        // The test must come before the next line, which moves the icon away and would leave it
        // null.
        image->setEnabled(icon != nullptr);
        image->setPicture(std::move(icon));
    }
    if (auto* label = segment.componentInChildren<engine::TextLabel>()) {
        label->setText(std::to_string(count));
    }
}

void setShown(const engine::Handle<engine::Button>& button, bool shown) {
    if (engine::Button* control = button.get()) {
        control->object().setActive(shown);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening and the wheel's faces

void SpinWheelController::Open(Callback done) {
    callback = std::move(done);
    // The faces are filled before the panel opens, so it does not come up with old rewards.
    SetupWheel();
    if (TweeningCanvas* panel = tweeningCanvas.get()) {
        panel->Open();
    }
}

const std::vector<manager::SpinRewardCurrency>* SpinWheelController::Entries() const {
    const TorvinManager* hub = TorvinManager::instance();
    // Any missing link in the settings gives null, and callers must test for that. The result
    // points into the settings and is not a copy.
    if (!hub || !hub->gameSettings || !hub->gameSettings->spinWheelSetting) {
        return nullptr;
    }
    return &hub->gameSettings->spinWheelSetting->rewardCurrencies;
}

void SpinWheelController::SetupWheel() {
    const TorvinManager* hub = TorvinManager::instance();
    const std::vector<manager::SpinRewardCurrency>* entries = Entries();
    if (!hub || !entries) {
        return;
    }
    const bool ultra = hub->gameSettings->spinWheelSetting->ultraRewardFromShopItems;
    for (std::size_t k = 0; k < items.size(); ++k) {
        engine::SceneObject* segment = items[k].get();
        // Only the last segment can carry a shop item. When no item is locked, control falls
        // through and the segment shows its table entry like the others.
        if (k + 1 == items.size() && ultra && TorvinManager::shopManager()) {
            ultraRewardItem = TorvinManager::shopManager()->FindFirstLockedItem();
            if (ultraRewardItem) {
                if (segment) {
                    showOnSegment(*segment, ultraRewardItem->sprite, 1);
                }
                return;
            }
        }
        // Clears an item left from an earlier setup. With none set, GrantReward pays the last
        // segment from the table.
        ultraRewardItem = nullptr;
        if (!segment) {
            continue;
        }
        // The table may be shorter than the wheel: with 8 segments and 6 entries, segments 6 and 7
        // are logged and keep their laid-out look.
        if (k >= entries->size()) {
            hub->LogError(
                fmt::format("SpinWheelController on \"{}\": segment {} has no entry in "
                            "the wheel table ({} entries)",
                            object().path(), k, entries->size()));
            continue;
        }
        const manager::SpinRewardCurrency& entry = (*entries)[k];
        showOnSegment(*segment, currencyIcon(*hub, entry.currencyIndex), entry.count);
    }
}

// ---------------------------------------------------------------------------------------
// The spin buttons

void SpinWheelController::onEnabled() {
    // The buttons are set before subscribing, which makes up for ticket changes that came while
    // the wheel was disabled.
    SetupButtons();
    GameEvent::CurrencyUpdated.subscribe<&SpinWheelController::OnCurrencyUpdated>(this);
}

void SpinWheelController::onDisabled() {
    GameEvent::CurrencyUpdated.unsubscribe<&SpinWheelController::OnCurrencyUpdated>(this);
}

void SpinWheelController::OnCurrencyUpdated(int /*amount*/, int currencyIndex) {
    if (currencyIndex == ticketCurrencyIndex) {
        SetupButtons();
    }
}

void SpinWheelController::SetupButtons() {
    TorvinManager* hub = TorvinManager::instance();
    if (!hub) {
        return;
    }
    const std::int32_t tickets = hub->GetCurrency(ticketCurrencyIndex);
    // The two tests are opposites, so one button shows at a time: video at 0 tickets, ticket from
    // 1 upwards.
    setShown(ButtonWithVideo, tickets <= 0);
    setShown(ButtonWithTicket, tickets > 0);
}

void SpinWheelController::SetButtonsInteractable(bool interactable) {
    for (const engine::Handle<engine::Button>* button : {&ButtonWithVideo, &ButtonWithTicket}) {
        if (engine::Button* control = button->get()) {
            control->setInteractable(interactable);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Spinning

bool SpinWheelController::CanDraw(const std::vector<manager::SpinRewardCurrency>& entries) {
    const std::int64_t sum = WeightSum(entries);
    // A sum past the draw's range is refused like an empty one: it cannot be drawn fairly.
    return sum > 0 && sum <= std::numeric_limits<int>::max();
}

std::int64_t SpinWheelController::WeightSum(
    const std::vector<manager::SpinRewardCurrency>& entries) {
    // A 64-bit sum lets CanDraw see totals that an int cannot hold: two weights of 2,000,000,000
    // make 4,000,000,000, which is refused and does not wrap.
    std::int64_t sum = 0;
    for (const manager::SpinRewardCurrency& entry : entries) {
        sum += entry.weight;
    }
    return sum;
}

int SpinWheelController::ChooseSegment(const std::vector<manager::SpinRewardCurrency>& entries,
                                       engine::Random& random) {
    // This check also keeps the narrowing of the sum to int below within range.
    if (!CanDraw(entries)) {
        return -1;
    }
    const std::int64_t r = random.range(0, static_cast<int>(WeightSum(entries)));
    std::int64_t running = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        running += entries[k].weight;
        // The first entry whose running sum exceeds r wins. With weights 5, 0, 3, an r of 4 gives
        // entry 0 and an r of 5 gives entry 2. A weight of 0 does not raise the sum, so that entry
        // is never drawn.
        if (running > r) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void SpinWheelController::Spin() {
    PlayForwardClick();
    TorvinManager* hub = TorvinManager::instance();
    // The click has already played; a press during a turn or a close does nothing more and costs
    // no ticket.
    if (!hub || spinning_ || closing_) {
        return;
    }
    if (hub->GetCurrency(ticketCurrencyIndex) <= 0) {
        SetupButtons();  // no ticket to take: the video button is the way to spin
        return;
    }
    const std::vector<manager::SpinRewardCurrency>* entries = Entries();
    // The table is tested before the ticket is taken, so a wheel that cannot draw costs the player
    // nothing.
    if (!entries || !CanDraw(*entries)) {
        DoSpin();  // logs why nothing can be drawn; the ticket stays
        return;
    }
    hub->UpdateCurrency(-1, ticketCurrencyIndex);
    DoSpin();
}

void SpinWheelController::DoSpin() {
    const TorvinManager* hub = TorvinManager::instance();
    // DoSpin is also registered as an operation of its own, so it repeats the guards and does not
    // rely on Spin having made them.
    if (spinning_ || closing_ || !hub) {
        return;
    }
    const std::vector<manager::SpinRewardCurrency>* entries = Entries();
    // A missing table and a table that cannot be drawn from both become -1 and share the error
    // below.
    const int segment = entries ? ChooseSegment(*entries, runtime().random()) : -1;
    if (segment < 0) {
        hub->LogError(
            fmt::format("SpinWheelController on \"{}\": the wheel table has no entry "
                        "with a weight, so no segment can be drawn; not spun",
                        object().path()));
        return;
    }
    engine::SceneObject* wheel = wheelRoot.get();
    if (!wheel) {
        hub->LogError(
            fmt::format("SpinWheelController on \"{}\": wheelRoot is not set; the "
                        "reward is paid without a turn",
                        object().path()));
        // The draw already stands and a ticket may have been spent, so the reward is still paid.
        GrantReward(segment);
        return;
    }
    // Set here and not in onStart, so a second press before the tween begins is already turned
    // away.
    spinning_ = true;
    if (audio::AudioPlayer* player = audio::AudioPlayer::instance(); player && spinWheelClip) {
        player->PlaySFX(spinWheelClip, 1.0f, false);
    }
    // Each segment further on stops the wheel one kSegmentDegrees earlier: segment 0 ends at
    // kSpinEndAngle, segment 2 at two steps less.
    const float endAngle = kSpinEndAngle - kSegmentDegrees * static_cast<float>(segment);
    // The tween's callbacks run later, when the screen or the wheel may be gone, so both are held
    // by handles and tested.
    engine::Handle<SpinWheelController> self(this);
    engine::Handle<engine::SceneObject> turning(wheel);
    engine::tween::rotateLocalTo(wheel->transform(), glm::vec3(0.0f, 0.0f, endAngle), kSpinSeconds)
        .ease(engine::tween::Ease::OutQuart)
        .realTime()
        .onStart([self, turning] {
            if (self) {
                self->SetButtonsInteractable(false);
            }
            if (turning) {
                // Each turn starts from the rest angle, whatever segment the last one stopped at,
                // so the end angle need not depend on earlier spins.
                turning->transform().setLocalRotation(
                    engine::eulerDegreesToQuat(glm::vec3(0.0f, 0.0f, kRestAngle)));
            }
        })
        .onComplete([self, segment] {
            if (self) {
                self->GrantReward(segment);
            }
        });
}

void SpinWheelController::GrantReward(int segment) {
    // Cleared first, so the flag is down even if the hub or the table has gone and nothing is
    // paid.
    spinning_ = false;
    TorvinManager* hub = TorvinManager::instance();
    // The table is fetched again, since the turn took time and DoSpin's pointer was not carried
    // along.
    const std::vector<manager::SpinRewardCurrency>* entries = Entries();
    if (hub && entries) {
        const bool ultra = hub->gameSettings->spinWheelSetting->ultraRewardFromShopItems;
        // The shop item belongs to the wheel's last segment, not the table's last entry: with 8
        // segments that is segment 7.
        const bool lastSegment = static_cast<std::size_t>(segment) + 1 == items.size();
        if (lastSegment && ultra && ultraRewardItem && TorvinManager::shopManager()) {
            const shop::Item* won = ultraRewardItem;
            // The item is enabled before SetupWheel runs again from the reward screen's callback,
            // where the next locked item is looked up.
            won->SetEnable(true, false);
            engine::Handle<SpinWheelController> self(this);
            hub->ShowRewardScreen(won->sprite, 1, [self] {
                if (self) {
                    self->SetupWheel();  // the next locked item takes the segment
                }
            });
        } else if (static_cast<std::size_t>(segment) < entries->size()) {
            const manager::SpinRewardCurrency& entry =
                (*entries)[static_cast<std::size_t>(segment)];
            hub->ShowRewardScreen(entry.currencyIndex, entry.count, nullptr);
            hub->UpdateCurrency(entry.count, entry.currencyIndex);
        }
    }
    SetButtonsInteractable(true);
}

// ---------------------------------------------------------------------------------------
// Closing

void SpinWheelController::CloseSpinWheel() {
    PlayBackwardClick();
    TweeningCanvas* panel = tweeningCanvas.get();
    // Without a panel, or during a turn, the request is dropped after the click; the turn has to
    // end before the wheel can be closed.
    if (!panel || spinning_ || closing_) {
        return;
    }
    // Stays set until the object is destroyed, so a second close or a new spin cannot start during
    // the closing animation.
    closing_ = true;
    engine::Handle<SpinWheelController> self(this);
    panel->Close([self] {
        if (!self) {
            return;
        }
        // The callback is taken out of the member before it runs, so it is called once and does
        // not depend on the wheel surviving the call.
        const Callback done = std::move(self->callback);
        self->callback = nullptr;
        if (done) {
            done();
        }
        // The callback may have removed the wheel, so the handle is tested again before the report
        // and the destroy.
        if (self) {
            self->object().sendUpwards("ScreenDismissed", self.get());
            self->object().destroy();
        }
    });
}

}  // namespace torvin::ui
