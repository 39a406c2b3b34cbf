// The backend on a sound device, through OpenAL Soft.
//
// One device and one context per backend. Each clip is uploaded once into an OpenAL buffer
// and kept while the clip lives (buffers of clips that are gone are freed at the next
// `advance`). Each voice takes an OpenAL source from a pool of at most kMaxVoices; sources
// are played relative to the listener at its position, so every sound is two-dimensional.
// When the pool is exhausted a new sound is dropped (one error line says so, once).
//
// The context is made current before each call, so more than one runtime may hold a
// backend at a time (tests do).
#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/log/result.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <vector>

namespace engine {

class OpenAlBackend : public AudioBackend {
public:
    static constexpr std::size_t kMaxVoices = 64;

    // Opens `deviceName` ("" for the system's default device) and a context on it, or says
    // why that fails.
    static Result<std::unique_ptr<OpenAlBackend>> open(const std::string& deviceName);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string describe() const override;
    VoiceId play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) override;
    void change(VoiceId voice, const VoiceSettings& settings) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    std::optional<VoiceSettings> settings(VoiceId voice) const override;
    void advance(double realSeconds) override;
    void release() override;

private:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const SoundClip> clip;
        VoiceSettings settings;
    };
    struct Buffer {
        std::weak_ptr<const SoundClip> clip;
        ALuint buffer = 0;
    };

    void makeCurrent() const;
    // The buffer holding `clip`, uploaded on first use; 0 when OpenAL refuses it.
    ALuint bufferFor(const std::shared_ptr<const SoundClip>& clip);
    // A source from the pool, or a new one; 0 when none is left.
    ALuint takeSource();
    void applySettings(ALuint source, const VoiceSettings& settings) const;
    void recycle(Voice& voice);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<VoiceId, Voice> voices_;
    std::vector<ALuint> idleSources_;
    std::size_t sourceCount_ = 0;
    std::map<const SoundClip*, Buffer> buffers_;
    VoiceId next_ = 1;
    bool reportedFull_ = false;
};

}  // namespace engine
