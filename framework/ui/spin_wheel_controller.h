// SpinWheelController: the lucky wheel. Eight segments, each showing a reward; a weighted draw
// picks the segment before the wheel turns, the wheel comes to rest with that segment under
// the pointer, and the reward is paid and shown on the hub's reward screen.
//
// Geometry: the wheel turns about its z axis; segment k (from 0) is under the pointer when the
// wheel's z angle is 157.5 - 45 k degrees (modulo 360). A spin sets the wheel to 157.5 and
// turns it to -2002.5 - 45 k in 5.5 s of real time with OutQuart: six full clockwise turns
// plus 45 k, taken literally.
//
// The hub makes the screen from the settings' template and calls Open(callback) at once
// (ShowSpinWheel, one wheel at a time). Open sets up the segments (only with a hub): entry k
// of the settings' wheel table shows its currency's icon and its count; with
// ultraRewardFromShopItems on and a shop, the last segment shows the shop's first locked item
// and "1" instead, and winning it unlocks that item.
//
// Paying for a spin: Spin (the ticket button) takes one ticket (currency ticketCurrencyIndex)
// and spins; DoSpin spins for free and is what the video button's reward runs. While the
// screen is enabled the two buttons follow the ticket balance: ButtonWithTicket with at least
// one ticket, ButtonWithVideo otherwise.
//
// Guarantees:
// - One spin at a time: from DoSpin until the reward is paid, both spin buttons take no
//   input, and a second Spin or DoSpin does nothing (no ticket is taken, nothing is paid
//   twice).
// - A spin always pays: the close button does nothing while the wheel turns, since the turn
//   ends with the screen and its reward would be lost with it.
// - A table that cannot draw (no entry, or weights adding up to 0 or less) spins nothing and
//   takes no ticket; the fault is logged with the screen.
// - CloseSpinWheel closes the panel; when the close has ended, the callback runs (once), the
//   screen sends ScreenDismissed upwards with itself (the hub's guard clears) and is destroyed.
#pragma once

#include "engine/audio/sound_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/ui/tweening_canvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
class Random;
}  // namespace engine
namespace torvin::manager {
struct SpinRewardCurrency;
}
namespace torvin::shop {
struct Item;
}

namespace torvin::ui {

class SpinWheelController : public engine::Component {
public:
    using Callback = std::function<void()>;

    // The wheel's z angle, in degrees, with segment 0 under the pointer.
    static constexpr float kRestAngle = 157.5f;
    // Degrees of one segment.
    static constexpr float kSegmentDegrees = 45.0f;
    // The end angle of a spin landing on segment 0: six clockwise turns from kRestAngle.
    static constexpr float kSpinEndAngle = -2002.5f;
    // Seconds of real time a spin lasts.
    static constexpr float kSpinSeconds = 5.5f;

    // ---- configured ----
    engine::Handle<TweeningCanvas> tweeningCanvas;
    // The object that turns; the segments are below it.
    engine::Handle<engine::SceneObject> wheelRoot;
    // The segments in segment order; each shows its reward in its first image and its first
    // text label (on it or below it).
    std::vector<engine::Handle<engine::SceneObject>> items;
    engine::Handle<engine::Button> ButtonWithVideo;
    engine::Handle<engine::Button> ButtonWithTicket;
    std::int32_t ticketCurrencyIndex = 1;
    std::shared_ptr<const engine::SoundClip> spinWheelClip;

    // ---- working ----
    Callback callback;
    // The locked shop item on the last segment, or none.
    const shop::Item* ultraRewardItem = nullptr;

    // Stores `done`, sets up the wheel and opens the panel.
    void Open(Callback done);
    // The ticket button: the click, one ticket taken, the spin.
    void Spin();
    // A spin without a ticket (the video button's reward).
    void DoSpin();
    // The close button: the low click, the close, then the callback and the report.
    void CloseSpinWheel();

    // The segment a weighted draw picks: the first entry whose running sum of weights exceeds
    // r, with r drawn uniformly from 0 to the sum minus 1; -1 when the weights add up to 0
    // or less.
    static int ChooseSegment(const std::vector<manager::SpinRewardCurrency>& entries,
                             engine::Random& random);
    // Whether the weights can be drawn from: they add up to more than 0 (and within the
    // draw's range).
    static bool CanDraw(const std::vector<manager::SpinRewardCurrency>& entries);
    // Whether a spin is under way.
    bool spinning() const { return spinning_; }

    void onEnabled() override;
    void onDisabled() override;

private:
    // The segments' icons and counts, and the ultra reward on the last one.
    void SetupWheel();
    // Shows the spin button that the ticket balance allows.
    void SetupButtons();
    void SetButtonsInteractable(bool interactable);
    // Pays segment `segment` and shows it on the reward screen.
    void GrantReward(int segment);
    void OnCurrencyUpdated(int amount, int currencyIndex);
    // The wheel table's entries; none without a hub or a table.
    const std::vector<manager::SpinRewardCurrency>* Entries() const;
    static std::int64_t WeightSum(const std::vector<manager::SpinRewardCurrency>& entries);

    bool spinning_ = false;
    bool closing_ = false;
};

}  // namespace torvin::ui
