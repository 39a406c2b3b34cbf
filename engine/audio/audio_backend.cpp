/*
 * Brings a voice's gain and pitch into range, replacing NaN first because std::max and std::clamp
 * would let it through.
 */
#include "engine/audio/audio_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceSettings clampedSettings(const VoiceSettings& settings) {
    VoiceSettings out = settings;
    out.gain = std::isnan(out.gain) ? 0.0f : std::max(out.gain, 0.0f);
    out.pitch = std::isnan(out.pitch) ? 1.0f : std::clamp(out.pitch, kMinPitch, kMaxPitch);
    return out;
}

}  // namespace engine
