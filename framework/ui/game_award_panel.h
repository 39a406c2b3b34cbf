// GameAwardPanel: one line of the win panel's award, a plus sign and a number beside a
// currency icon. Setup stores the two values; when the line first becomes active it puts
// the icon into the first image on it or below it and "+count" (a count of 25 reads +25)
// into the first text label.
#pragma once

#include "engine/content/picture.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <memory>

namespace torvin::ui {

class GameAwardPanel : public engine::Component {
public:
    std::int32_t count = 0;
    std::shared_ptr<const engine::Picture> sprite;

    void Setup(std::int32_t awardCount, std::shared_ptr<const engine::Picture> icon);

    void onFirstActive() override;
};

}  // namespace torvin::ui
