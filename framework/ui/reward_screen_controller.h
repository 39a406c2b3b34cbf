// RewardScreenController: the screen that presents a won reward. A closed gift box shakes,
// opens, a glow turns behind it and the reward line ("+" and the amount, with its icon) rises
// into view; after a currency reward the player's new balance of that currency is shown under
// it. The hub makes it from its template and calls one ShowReward at once; the caller grants
// the reward itself, the screen only shows it.
//
// The animation, on the game clock, all linear:
//   0.0 s  the closed box swings to 10 degrees and back, twice (0.4 s)
//   0.4 s  the closed box hides, the open box shows, rewardClip plays; the glow fades to 0.5
//          over 2.5 s and turns on at 10 degrees a second for ever; after 1 s the reward line
//          fades in and moves to the anchored y 100, both over 0.5 s
//   1.9 s  the reward line is in place; after a currency reward a CurrencyLabel is made from
//          currencyLabelTemplate under the screen's root and shows the balance
// Close (bound to the screen's button): the click, ScreenDismissed upwards with this screen,
// the callback once, then the screen's object goes. Every step of the animation is tied to
// the screen, so a close before the end leaves nothing that runs afterwards. The screen has
// no panel and no close animation.
#pragma once

#include "engine/audio/sound_clip.h"
#include "engine/content/picture.h"
#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/ui/currency_label.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class GroupControl;
class Image;
class TextLabel;
}  // namespace engine

namespace torvin::ui {

class RewardScreenController : public engine::Component {
public:
    using Callback = std::function<void()>;
    using Clip = std::shared_ptr<const engine::SoundClip>;

    // ---- configured ----
    // The closed box (shaken, then hidden) and the open box (shown after the shake).
    engine::Handle<engine::SceneObject> boxClose;
    engine::Handle<engine::SceneObject> boxOpen;
    engine::Handle<engine::Image> gradient;
    engine::Handle<engine::Image> rewardPreview;
    engine::Handle<engine::GroupControl> rewardObject;
    engine::Handle<engine::TextLabel> rewardCount;
    engine::Handle<engine::Image> rewardIcon;
    engine::TemplateOf<currency::ui::CurrencyLabel> currencyLabelTemplate;
    Clip rewardClip;

    // ---- working ----
    Callback callback;

    // An item reward: its icon on the reward line and, when given, its large preview.
    void ShowReward(std::shared_ptr<const engine::Picture> itemIcon, std::int32_t itemCount,
                    std::shared_ptr<const engine::Picture> preview, Callback done);
    // An amount of currency `currencyIndex` (of the settings' currencies).
    void ShowReward(std::int32_t currencyIndex, std::int32_t count, Callback done);
    // The click, the closing report, the callback, and the screen goes.
    void Close();

private:
    // An image without a picture would draw as a plain square: the preview shows only with one.
    void HideEmptyPreview();
    // The box, the glow and the rising line; `then` runs when the line is in place.
    void Animate(Callback then);
    void OpenBox(Callback then);
    // The balance widget of `currencyIndex` under the screen's root.
    void ShowBalance(std::int32_t currencyIndex);

    bool closed_ = false;
};

}  // namespace torvin::ui
