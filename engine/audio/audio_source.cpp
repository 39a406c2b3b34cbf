/*
 * Turns a component's fields into voices on the audio system's backend. Enabling a source gives it
 * the system pointer that playback needs; disabling stops its voices before that pointer is
 * dropped. Starting a voice puts the source on the system's sounding list, and from then on the
 * system calls `follow`, which recomputes gain, pitch and loop and forgets ended voices. Voice id
 * 0 stands for no voice throughout.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const auto registered = registerComponent<AudioSource>("AudioSource")
                            .field("clip", &AudioSource::m_clip)
                            .field("volume", &AudioSource::m_volume)
                            .field("pitch", &AudioSource::m_pitch)
                            .field("loop", &AudioSource::m_loop)
                            .field("playOnEnable", &AudioSource::m_playOnEnable)
                            .field("mixer", &AudioSource::m_mixer)
                            .field("outputGroup", &AudioSource::m_outputGroup)
                            .operation("Play", &AudioSource::play)
                            .operation("Stop", &AudioSource::stop)
                            .validate(&AudioSource::validate);

}  // namespace

void AudioSource::validate() {
    // NaN is tested first because `std::clamp` would hand it back unchanged.
    m_volume = std::isnan(m_volume) ? 1.0f : std::clamp(m_volume, 0.0f, 1.0f);
    m_pitch = std::isnan(m_pitch) ? 1.0f : std::clamp(m_pitch, kMinPitch, kMaxPitch);
}

void AudioSource::onEnabled() {
    system_ = &runtime().system<AudioSystem>();
    // Attaching comes before `play`, which refuses to start while `system_` is null.
    system_->attach(*this);
    if (m_playOnEnable) {
        play();
    }
}

void AudioSource::onDisabled() {
    // Must run while `system_` is still set: `stop` reaches the backend through it, and without it
    // would only forget the voice ids and leave the voices sounding.
    stop();
    if (system_) {
        system_->detach(*this);
        system_ = nullptr;
    }
}

bool AudioSource::readyToPlay(const char* what, const SoundClip* clip) const {
    if (!system_ || !isRunning()) {
        log::error(
            "AudioSource on \"{}\": cannot {} while the source is disabled or its object inactive",
            name(), what);
        return false;
    }
    if (!clip) {
        log::error("AudioSource on \"{}\": no clip to {}", name(), what);
        return false;
    }
    return true;
}

float AudioSource::outputGain() const {
    // Fields can change without `validate` running, so the range is enforced again here. NaN
    // becomes silence rather than the full volume `validate` picks.
    const float volume = std::isnan(m_volume) ? 0.0f : std::clamp(m_volume, 0.0f, 1.0f);
    if (!m_mixer) {
        if (!m_outputGroup.empty() && !reportedGroup_) {
            log::error(
                "AudioSource on \"{}\": the output group \"{}\" is named but no mixer is set",
                name(), m_outputGroup);
            // `follow` comes through here every frame for each voice, so one flag, shared by both
            // faults, keeps the log to a single error per source.
            reportedGroup_ = true;
        }
        return volume;
    }
    std::optional<std::size_t> group =
        m_outputGroup.empty() ? m_mixer->root() : m_mixer->findGroup(m_outputGroup);
    if (!group) {
        if (!reportedGroup_) {
            log::error(
                "AudioSource on \"{}\": the mixer has no group \"{}\"; it plays through \"{}\"",
                name(), m_outputGroup, m_mixer->groups()[m_mixer->root()].name);
            reportedGroup_ = true;
        }
        group = m_mixer->root();
    }
    // With volume 0.5 and a group at -20 dB under a root at 0 dB, this gives 0.5 * 0.1 = 0.05.
    return volume * m_mixer->groupGain(*group);
}

VoiceSettings AudioSource::settingsFor(float volumeScale, bool loop) const {
    return clampedSettings({outputGain() * volumeScale, m_pitch, loop});
}

void AudioSource::play() {
    if (!readyToPlay("play", m_clip.get())) {
        return;
    }
    AudioBackend& backend = system_->backend();
    backend.stop(voice_);
    // The old voice is already stopped, so its id is overwritten even when the backend returns 0
    // and nothing starts.
    voice_ = backend.play(m_clip, settingsFor(1.0f, m_loop));
    if (voice_ != 0) {
        system_->sounding(*this);
    }
}

void AudioSource::playOneShot(std::shared_ptr<const SoundClip> clip, float volumeScale) {
    if (!readyToPlay("play a one-shot", clip.get())) {
        return;
    }
    // Only the lower end is bounded here, so a scale above 1 reaches `settingsFor` as given.
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    if (const VoiceId voice = system_->backend().play(std::move(clip), settingsFor(scale, false))) {
        // The scale is stored with the voice so `follow` can rebuild the one-shot's settings when
        // volume or mixer gain changes later.
        oneShots_.push_back({voice, scale});
        system_->sounding(*this);
    }
}

void AudioSource::stop() {
    if (system_) {
        AudioBackend& backend = system_->backend();
        backend.stop(voice_);
        for (const OneShot& each : oneShots_) {
            backend.stop(each.voice);
        }
    }
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return system_ && voice_ != 0 && system_->backend().isPlaying(voice_);
}

std::size_t AudioSource::oneShotCount() const {
    if (!system_) {
        return 0;
    }
    return static_cast<std::size_t>(std::count_if(
        oneShots_.begin(), oneShots_.end(),
        [this](const OneShot& each) { return system_->backend().isPlaying(each.voice); }));
}

void AudioSource::follow(AudioBackend& backend) {
    auto update = [&backend](VoiceId voice, const VoiceSettings& wanted) {
        // No settings means the voice has ended; the false answer makes the caller forget it.
        const std::optional<VoiceSettings> current = backend.settings(voice);
        if (!current) {
            return false;  // ended
        }
        if (*current != wanted) {
            backend.change(voice, wanted);
        }
        return true;
    };
    if (voice_ != 0 && !update(voice_, settingsFor(1.0f, m_loop))) {
        voice_ = 0;
    }
    // The predicate does two jobs: it updates each living one-shot and marks the ended ones for
    // removal.
    std::erase_if(oneShots_, [&](const OneShot& each) {
        return !update(each.voice, settingsFor(each.volumeScale, false));
    });
}

}  // namespace engine
