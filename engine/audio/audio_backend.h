// Where sounds go: a sound device (OpenAL Soft) or nowhere (the silent backend).
//
// A backend plays voices: one clip from its start, with a gain, a pitch and a loop flag that
// may change while it plays. A voice that is not looping ends by itself after the clip's
// length divided by its pitch; a stopped or ended voice is gone, and its id answers "not
// playing" for ever (ids are never reused). Every sound is two-dimensional: no position, no
// distance, both ears alike.
//
// The silent backend keeps the same bookkeeping without a device, so whether something is
// still playing reads the same headless as with speakers: play positions move on by the real
// time of each frame (a device plays in real time too, regardless of the game speed).
#pragma once

#include "engine/audio/sound_clip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

using VoiceId = std::uint64_t;  // 0 is no voice

// Pitches are kept in this range by every backend, so lengths agree between them.
inline constexpr float kMinPitch = 0.01f;
inline constexpr float kMaxPitch = 3.0f;

struct VoiceSettings {
    float gain = 1.0f;  // linear, 0 is silent; kept at 0 and above
    float pitch = 1.0f;
    bool loop = false;

    bool operator==(const VoiceSettings&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A short name for the log: "silent", "OpenAL Soft (device name)".
    virtual std::string describe() const = 0;

    // Starts `clip` from its beginning; 0 when the backend has no voice left for it.
    virtual VoiceId play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) = 0;
    // Changes a playing voice; a voice that is gone is ignored.
    virtual void change(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // The settings of a playing voice, as last given (none once it is gone).
    virtual std::optional<VoiceSettings> settings(VoiceId voice) const = 0;
    // Once per frame with the frame's real duration: the silent backend moves its voices on;
    // a device plays by itself, and frees what ended.
    virtual void advance(double realSeconds) = 0;
    // Stops everything and lets the device go.
    virtual void release() = 0;
};

// Keeps `settings` within what every backend plays alike.
VoiceSettings clampedSettings(const VoiceSettings& settings);

}  // namespace engine
