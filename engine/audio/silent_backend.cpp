/*
 * Simulates playback by bookkeeping alone. A voice counts as playing exactly as long as it is in
 * `voices_`; `play` adds it, and `stop`, `release` or `advance` takes it out. Time moves only in
 * `advance`, so without that call no sound ever ends.
 */
#include "engine/audio/silent_backend.h"

#include <cmath>

namespace engine {

VoiceId SilentBackend::play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) {
    if (!clip) {
        return 0;
    }
    const VoiceId id = next_++;
    voices_.emplace(id, Voice{std::move(clip), clampedSettings(settings), 0.0});
    return id;
}

void SilentBackend::change(VoiceId voice, const VoiceSettings& settings) {
    if (const auto it = voices_.find(voice); it != voices_.end()) {
        // The position is kept; a new pitch counts from the next `advance`.
        it->second.settings = clampedSettings(settings);
    }
}

void SilentBackend::stop(VoiceId voice) {
    voices_.erase(voice);
}

bool SilentBackend::isPlaying(VoiceId voice) const {
    return voices_.contains(voice);
}

std::optional<VoiceSettings> SilentBackend::settings(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? std::nullopt : std::optional<VoiceSettings>(it->second.settings);
}

std::optional<double> SilentBackend::position(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? std::nullopt : std::optional<double>(it->second.position);
}

std::vector<VoiceSettings> SilentBackend::playing() const {
    std::vector<VoiceSettings> out;
    for (const auto& [id, voice] : voices_) {
        out.push_back(voice.settings);
    }
    return out;
}

void SilentBackend::advance(double realSeconds) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        const double length = voice.clip->length();
        voice.position += realSeconds * voice.settings.pitch;
        // For a clip of 2 seconds at position 1.8 and pitch 1, a step of 0.5 gives 2.3: a single
        // voice ends, a looping one goes on at 0.3.
        if (voice.position >= length) {
            if (!voice.settings.loop) {
                it = voices_.erase(it);
                continue;
            }
            // The remainder also covers a step longer than several rounds. The length is not zero,
            // because `fromSamples` refuses empty clips.
            voice.position = std::fmod(voice.position, length);
        }
        ++it;
    }
}

void SilentBackend::release() {
    voices_.clear();
}

}  // namespace engine
