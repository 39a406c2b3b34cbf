// DailyRewardItemController: one day's card of the daily reward screen: the reward's icon and
// count, the glow that turns behind today's card and the tick of a claimed day.
//
// Setup shows the glow exactly when `radient` is set and the tick exactly when `claimMark`
// is set; a glowing card turns its glow on at 10 degrees a second, on real time, for as long
// as the card is enabled. The icon and the count are written only when the hub has
// currencies (a screen shown without a hub keeps what its layout shows).
#pragma once

#include "engine/content/picture.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"

#include <cstdint>
#include <memory>

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace torvin::ui {

class DailyRewardItemController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::Image> itemIcon;
    engine::Handle<engine::TextLabel> itemCount;
    engine::Handle<engine::SceneObject> radient;
    engine::Handle<engine::SceneObject> claimMark;

    // ---- working ----
    engine::tween::TweenHandle tween;

    void Setup(std::shared_ptr<const engine::Picture> sprite, std::int32_t count, bool radient,
               bool claimMark);

    // Stops the glow's turn where it stands.
    void onDisabled() override;
};

}  // namespace torvin::ui
