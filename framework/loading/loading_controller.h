// LoadingController: the loading screen.
//
// When it first becomes active the cover shows the promoted app's cover when the hub has a
// cross-promotion manager with one (the authored cover stays otherwise: at the game's start
// the hub does not exist yet), then it pops in from half size (0.35 s, OutBack), then the
// title block slides to y = -250 and the progress bar's rectangle to y = 0 (0.5 s each);
// the animations run on real time. Each frame the bar fills and the label counts up to
// "100%" over `maxDuration` seconds of game time, and once that time is past the scene of
// build number 0 is loaded, exactly once. The progress is a timer, not a measure of any
// loading work.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Image;
class LayoutRect;
class Slider;
class TextLabel;
}  // namespace engine

namespace torvin::loading {

class LoadingController : public engine::Component {
public:
    engine::Handle<engine::LayoutRect> topObject;
    engine::Handle<engine::Image> coverImage;
    engine::Handle<engine::Slider> progressSlider;
    engine::Handle<engine::TextLabel> progressText;
    float maxDuration = 5.0f;
    float timer = 0.0f;
    bool isDone = false;

    void onFirstActive() override;
    void onFrame() override;

    // Where the title block and the progress bar end their slides.
    static constexpr float kTopObjectEndY = -250.0f;
    static constexpr float kProgressEndY = 0.0f;

private:
    void ShowPromotedCover(engine::Image& cover) const;
};

}  // namespace torvin::loading
