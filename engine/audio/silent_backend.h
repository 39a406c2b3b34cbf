// The backend without a device: used headless and whenever no sound device opens.
//
// Each voice keeps its clip, its settings and its play position in seconds of the clip.
// `advance` moves every position on by the real time passed times the voice's pitch; a voice
// that is not looping ends when its position reaches the clip's length, a looping one wraps
// around. So a clip of length L at pitch p plays for L / p seconds of real time, as it would
// on a device, and code that looks for a source that is not playing behaves the same in
// tests as with speakers.
#pragma once

#include "engine/audio/audio_backend.h"

#include <map>
#include <vector>

namespace engine {

class SilentBackend : public AudioBackend {
public:
    std::string describe() const override { return "silent"; }
    VoiceId play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) override;
    void change(VoiceId voice, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    std::optional<VoiceSettings> settings(VoiceId voice) const override;
    void advance(double realSeconds) override;
    void release() override;

    // Seconds into its clip of a playing voice, and the settings of every playing voice in
    // the order they started (for checks).
    std::optional<double> position(VoiceId voice) const;
    std::vector<VoiceSettings> playing() const;

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        VoiceSettings settings;
        double position = 0.0;
    };
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine
