/*
 * Plays music on one dedicated source and effects on a pool of sources. The shorter PlayMusic and
 * PlaySFX overloads fill in the default clip and hand over to the full ones, which do the playing.
 * The singleton is settled in onCreated, before onFirstActive starts the music.
 */
#include "framework/audio/audio_player.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"

#include <algorithm>

namespace torvin::audio {
namespace {

// Both names are overloaded, so each cast picks the version that becomes the operation: no
// argument for music, a single pitch for effects.
const auto registered =
    engine::registerComponent<AudioPlayer>("AudioPlayer")
        .field("musicAudioSource", &AudioPlayer::musicAudioSource)
        .field("sfxAudioSourcePool", &AudioPlayer::sfxAudioSourcePool)
        .field("bgmClip", &AudioPlayer::bgmClip)
        .field("buttonClip", &AudioPlayer::buttonClip)
        .operation("PlayMusic", static_cast<void (AudioPlayer::*)()>(&AudioPlayer::PlayMusic))
        .operation("PlaySFX", static_cast<void (AudioPlayer::*)(float)>(&AudioPlayer::PlaySFX));

}  // namespace

void AudioPlayer::onCreated() {
    // The base runs first because the check below relies on instance(). A player that is not the
    // instance does not ask for its object to be kept.
    Singleton::onCreated();
    if (instance() == this) {
        runtime().keepAcrossLoads(object());
    }
}

void AudioPlayer::onFirstActive() {
    PlayMusic();
}

void AudioPlayer::PlayMusic() {
    PlayMusic(bgmClip);
}

void AudioPlayer::PlayMusic(Clip clip) {
    engine::AudioSource* source = musicAudioSource.get();
    if (!source) {
        engine::log::error("AudioPlayer on \"{}\": no music source to play on", name());
        return;
    }
    source->m_clip = std::move(clip);
    source->m_pitch = 1.0f;
    source->play();
}

void AudioPlayer::PlaySFX(float pitch) {
    PlaySFX(buttonClip, pitch, false);
}

void AudioPlayer::PlaySFX(float startPitch, float endPitch) {
    // The bounds may come in either order: 1.2 and 0.9 draw between 0.9 and 1.2.
    const float pitch =
        runtime().random().range(std::min(startPitch, endPitch), std::max(startPitch, endPitch));
    PlaySFX(buttonClip, pitch, false);
}

void AudioPlayer::PlaySFX(Clip clip, float pitch, bool force) {
    if (force) {
        // Just the first source is considered here, busy or not; no other one stands in when it is
        // missing.
        if (sfxAudioSourcePool.empty() || !sfxAudioSourcePool.front()) {
            engine::log::error("AudioPlayer on \"{}\": no first effect source to force a clip on",
                               name());
            return;
        }
        sfxAudioSourcePool.front()->playOneShot(std::move(clip), pitch);
        return;
    }
    engine::AudioSource* source = freeSource();
    if (!source) {
        return;  // every source is busy: the effect is dropped
    }
    source->m_clip = std::move(clip);
    source->m_pitch = pitch;
    source->play();
}

engine::AudioSource* AudioPlayer::freeSource() const {
    for (const engine::Handle<engine::AudioSource>& each : sfxAudioSourcePool) {
        engine::AudioSource* source = each.get();
        // An empty handle is skipped, so a gap in the pool does not hide the sources after it.
        if (source && source->isRunning() && !source->isPlaying()) {
            return source;
        }
    }
    return nullptr;
}

}  // namespace torvin::audio
