// The audio system: the runtime's one backend and the audio sources that play through it.
//
// Created on first use (`runtime.system<AudioSystem>()`, which every audio source does when
// it is enabled). It picks the backend once:
//   - headless runs are silent and never touch a sound device;
//   - otherwise OpenAL Soft on the runtime's device (`RuntimeOptions::audioDevice`, the
//     system's default when empty); when no device opens, the game runs on, silent.
// One information line says which ("audio: ...").
//
// Each frame, at the input stage, the backend moves on by the frame's real duration (sounds
// play in real time, like a device: a game speed of 0 pauses the game, not its sounds), so a
// sound started in a frame has played one frame's worth at the start of the next. Every
// enabled source hands its current volume, pitch, loop flag and mixer gain to its voices
// just before that, and again at the late-work stage, so changes made during a frame (a
// mixer fade, a new pitch) are heard from that frame on. Teardown stops everything and lets
// the device go.
#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/scene/runtime.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;

class AudioSystem : public System {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // True when nothing is heard: headless, or no device opened.
    bool silent() const { return silent_; }
    AudioBackend& backend() { return *backend_; }
    // The sources enabled now, in the order they were enabled.
    const std::vector<AudioSource*>& sources() const { return sources_; }

    void onInput() override;
    void onLateWork() override;
    void onTeardown() override;

private:
    friend class AudioSource;
    void attach(AudioSource& source);
    void detach(AudioSource& source);
    // A source started a voice: it is followed until its voices have ended.
    void sounding(AudioSource& source);
    // Hands each sounding source's fields to its voices; a source whose voices all ended
    // leaves the list (a level's hundred silent sources cost nothing a frame).
    void followSounding();

    Runtime& runtime_;
    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = true;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> sounding_;
};

}  // namespace engine
