// AudioController: the sound part of a settings panel, a slider and a toggle icon for each of
// the two levels, music and effects.
//
// The sliders are in decibels, their minimum the silent level. When the controller is
// enabled it moves each slider to the audio manager's current level and shows the icons to
// match, without storing anything; from then on, while it is enabled, a slider the player
// moves changes the manager's level (stored at once) and its icon. A toggle mutes a level
// that is above the slider's minimum and restores a silent one to the manager's default, not
// to the level the player had before muting. The toggles and the slider operations are
// called by name from the panel's controls.
#pragma once

#include "engine/content/picture.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

#include <memory>
#include <optional>

namespace torvin::audio {

class AudioController : public engine::Component {
public:
    using Picture = std::shared_ptr<const engine::Picture>;

    engine::Handle<engine::Slider> musicSlider;
    engine::Handle<engine::Slider> sfxSlider;
    engine::Handle<engine::Image> musicImage;
    engine::Handle<engine::Image> sfxImage;
    Picture musicOn;
    Picture musicOff;
    Picture sfxOn;
    Picture sfxOff;

    // Mutes the music, or restores it to the manager's default.
    void ToggleMusic();
    // Mutes the effects, or restores them to the manager's default.
    void ToggleSFX();
    // The music slider moved to `value`: the manager takes it, the icon follows.
    void OnMusicChanged(float value);
    // The effects slider moved to `value`: the manager takes it, the icon follows.
    void OnSFXChanged(float value);
    // Shows `musicOff` while the music slider is at its minimum, `musicOn` otherwise.
    void UpdateMusicIcon();
    // Shows `sfxOff` while the effects slider is at its minimum, `sfxOn` otherwise.
    void UpdateSFXIcon();

    void onEnabled() override;
    void onDisabled() override;

private:
    // One of the two rows of the panel: what a toggle and an icon update need of it.
    struct Row {
        engine::Handle<engine::Slider>& slider;
        engine::Handle<engine::Image>& image;
        const Picture& on;
        const Picture& off;
    };
    Row musicRow() { return {musicSlider, musicImage, musicOn, musicOff}; }
    Row sfxRow() { return {sfxSlider, sfxImage, sfxOn, sfxOff}; }

    // Moves the row's slider to its minimum, or to `restored` when it is there already;
    // answers the slider's new value, or none without a slider.
    std::optional<float> toggle(const Row& row, float restored);
    static void showIcon(const Row& row);

    // The sliders' notifications, ignored while a toggle moves a slider itself.
    void musicSliderMoved(float value);
    void sfxSliderMoved(float value);

    // The sliders subscribed to when enabled, so the same ones are left when disabled.
    engine::Handle<engine::Slider> heardMusic_;
    engine::Handle<engine::Slider> heardSFX_;
    bool toggling_ = false;
};

}  // namespace torvin::audio
