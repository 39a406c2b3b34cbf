/*
 * Plays the interface clicks through the shared audio player, silently doing nothing when there is
 * none.
 */
#include "framework/ui/click_sound.h"

#include "framework/audio/audio_player.h"

namespace torvin::ui {

// A single argument gives a fixed pitch.
void PlayForwardClick() {
    if (audio::AudioPlayer* player = audio::AudioPlayer::instance()) {
        player->PlaySFX(1.0f);
    }
}

void PlayBackwardClick() {
    if (audio::AudioPlayer* player = audio::AudioPlayer::instance()) {
        player->PlaySFX(0.6f, 0.8f);
    }
}

}  // namespace torvin::ui
