/*
 * Ties a music and an effects slider, each with an on/off picture, to the levels of the
 * `AudioManager`. A moved slider or a toggle ends in `OnMusicChanged` or `OnSFXChanged`, which
 * pass the level to the manager and then choose the picture from the slider's own value. Sliders
 * are listened to only between `onEnabled` and `onDisabled`. Both rows share `toggling_`, which
 * keeps a toggle's own change of the slider from being handled a second time.
 */
#include "framework/audio/audio_controller.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "framework/audio/audio_manager.h"

namespace torvin::audio {
namespace {

const auto registered = engine::registerComponent<AudioController>("AudioController")
                            .field("musicSlider", &AudioController::musicSlider)
                            .field("sfxSlider", &AudioController::sfxSlider)
                            .field("musicImage", &AudioController::musicImage)
                            .field("sfxImage", &AudioController::sfxImage)
                            .field("musicOn", &AudioController::musicOn)
                            .field("musicOff", &AudioController::musicOff)
                            .field("sfxOn", &AudioController::sfxOn)
                            .field("sfxOff", &AudioController::sfxOff)
                            .operation("ToggleMusic", &AudioController::ToggleMusic)
                            .operation("ToggleSFX", &AudioController::ToggleSFX)
                            .operation("OnMusicChanged", &AudioController::OnMusicChanged)
                            .operation("OnSFXChanged", &AudioController::OnSFXChanged)
                            .operation("UpdateMusicIcon", &AudioController::UpdateMusicIcon)
                            .operation("UpdateSFXIcon", &AudioController::UpdateSFXIcon);

}  // namespace

void AudioController::onEnabled() {
    // The sliders take the manager's levels before they are listened to, so showing the
    // panel stores nothing.
    if (const AudioManager* manager = AudioManager::instance()) {
        if (engine::Slider* slider = musicSlider.get()) {
            slider->setValue(manager->musicValue);
        }
        if (engine::Slider* slider = sfxSlider.get()) {
            slider->setValue(manager->sfxValue);
        }
    }
    // The sliders are not listened to yet, so setting them above did not reach the handlers here
    // and the pictures must be brought up to date directly.
    UpdateMusicIcon();
    UpdateSFXIcon();
    // Remembers which sliders were subscribed to, so `onDisabled` leaves those same ones even if
    // `musicSlider` or `sfxSlider` has been pointed elsewhere meanwhile.
    heardMusic_ = musicSlider;
    heardSFX_ = sfxSlider;
    if (engine::Slider* slider = heardMusic_.get()) {
        slider->valueChanged().subscribe<&AudioController::musicSliderMoved>(this);
    }
    if (engine::Slider* slider = heardSFX_.get()) {
        slider->valueChanged().subscribe<&AudioController::sfxSliderMoved>(this);
    }
}

void AudioController::onDisabled() {
    if (engine::Slider* slider = heardMusic_.get()) {
        slider->valueChanged().unsubscribe<&AudioController::musicSliderMoved>(this);
    }
    if (engine::Slider* slider = heardSFX_.get()) {
        slider->valueChanged().unsubscribe<&AudioController::sfxSliderMoved>(this);
    }
    heardMusic_.reset();
    heardSFX_.reset();
}

void AudioController::ToggleMusic() {
    const AudioManager* manager = AudioManager::instance();
    // Without a manager there is no default level, so switching on falls back to the silent
    // volume.
    const float restored = manager ? manager->musicDefaultValue : AudioManager::kSilentVolume;
    if (const std::optional<float> value = toggle(musicRow(), restored)) {
        OnMusicChanged(*value);
    }
}

void AudioController::ToggleSFX() {
    const AudioManager* manager = AudioManager::instance();
    const float restored = manager ? manager->sfxDefaultValue : AudioManager::kSilentVolume;
    if (const std::optional<float> value = toggle(sfxRow(), restored)) {
        OnSFXChanged(*value);
    }
}

// Moves the slider to its minimum when it is above it, and to `restored` otherwise: with a minimum
// of 0, a slider at 0.4 goes to 0, and the next toggle brings back the default, not 0.4. Answers
// nothing when the row has no slider, so the caller stores no level.
std::optional<float> AudioController::toggle(const Row& row, float restored) {
    engine::Slider* slider = row.slider.get();
    if (!slider) {
        engine::log::error("AudioController on \"{}\": no slider to toggle", name());
        return std::nullopt;
    }
    // While this is set the slider handlers return at once, and the caller passes the level on a
    // single time.
    toggling_ = true;
    slider->setValue(slider->value() > slider->m_minimum ? slider->m_minimum : restored);
    toggling_ = false;
    // Read back from the slider, so the level passed on is the one the slider holds.
    return slider->value();
}

void AudioController::OnMusicChanged(float value) {
    if (AudioManager* manager = AudioManager::instance()) {
        manager->UpdateMusicVol(value);
    }
    // The picture follows the slider and not `value`, and is updated even when there is no
    // manager.
    UpdateMusicIcon();
}

void AudioController::OnSFXChanged(float value) {
    if (AudioManager* manager = AudioManager::instance()) {
        manager->UpdateSFXVol(value);
    }
    UpdateSFXIcon();
}

void AudioController::UpdateMusicIcon() {
    showIcon(musicRow());
}

void AudioController::UpdateSFXIcon() {
    showIcon(sfxRow());
}

void AudioController::showIcon(const Row& row) {
    engine::Image* image = row.image.get();
    const engine::Slider* slider = row.slider.get();
    if (!image || !slider) {
        return;
    }
    // At or below the minimum counts as off, the same border that `toggle` uses.
    image->setPicture(slider->value() <= slider->m_minimum ? row.off : row.on);
}

void AudioController::musicSliderMoved(float value) {
    if (!toggling_) {
        OnMusicChanged(value);
    }
}

void AudioController::sfxSliderMoved(float value) {
    if (!toggling_) {
        OnSFXChanged(value);
    }
}

}  // namespace torvin::audio
