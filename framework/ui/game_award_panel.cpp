/*
 * Keeps an award's number and icon until the line first becomes active, then writes them to the
 * widgets that one time. Setup therefore has to run before that first activation: a later call
 * changes the fields but not what is shown.
 */
#include "framework/ui/game_award_panel.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

#include <fmt/format.h>

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<GameAwardPanel>("GameAwardPanel")
                            .field("count", &GameAwardPanel::count)
                            .field("sprite", &GameAwardPanel::sprite);

}  // namespace

void GameAwardPanel::Setup(std::int32_t awardCount, std::shared_ptr<const engine::Picture> icon) {
    count = awardCount;
    sprite = std::move(icon);
}

void GameAwardPanel::onFirstActive() {
    if (engine::Image* image = object().componentInChildren<engine::Image>()) {
        image->setPicture(sprite);
    }
    if (engine::TextLabel* label = object().componentInChildren<engine::TextLabel>()) {
        label->setText(fmt::format("+{}", count));
    }
}

}  // namespace torvin::ui
