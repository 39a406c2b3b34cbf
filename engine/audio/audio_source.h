// An audio source: plays sound clips on its object, through a mixer group.
//
// A source plays its own clip (`m_clip`, started from its beginning by `play`), and any
// number of one-shots over it (`playOneShot`), which end by themselves. Volume, pitch and
// the output group apply to everything the source plays; the loop flag to its own clip.
// Fields may be changed at any time: playing sounds follow at the end of the frame. A change
// of `m_clip` is heard from the next `play`.
//
// `isPlaying` is about the source's own clip: it turns false when the clip ends (its length
// divided by the pitch, in real time, also headless), when `stop` is called, or when the
// source is disabled or destroyed, which stops everything it plays. A one-shot does not
// make a silent source "playing" and does not stop its clip.
//
// A source plays only while it is enabled on an active object: `play` or `playOneShot`
// otherwise logs an error and does nothing, as it does without a clip.
#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/scene/component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    std::shared_ptr<const SoundClip> m_clip;
    // Linear volume from 0 (silent) to 1 (as recorded).
    float m_volume = 1.0f;
    // Playback speed, which also raises or lowers the tone: 2 plays twice as fast, an octave
    // up. Kept from 0.01 to 3.
    float m_pitch = 1.0f;
    // Whether the source's own clip starts again when it ends.
    bool m_loop = false;
    // Play the clip each time the source becomes enabled.
    bool m_playOnEnable = false;
    // The mixer and the name of its group this source plays through; with no mixer the
    // source plays at its own volume, with no group through the mixer's root group.
    std::shared_ptr<const AudioMixer> m_mixer;
    std::string m_outputGroup;

    // Plays `m_clip` from its beginning, replacing what the source's own clip was playing.
    void play();
    // Stops the clip and every one-shot.
    void stop();
    bool isPlaying() const;
    // Plays `clip` once over whatever the source plays, at the source's volume times
    // `volumeScale`.
    void playOneShot(std::shared_ptr<const SoundClip> clip, float volumeScale = 1.0f);
    // How many one-shots of this source are still playing.
    std::size_t oneShotCount() const;

    // The gain this source plays at now: its volume times its mixer group's gain.
    float outputGain() const;

    void validate();
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId voice = 0;
        float volumeScale = 1.0f;
    };

    bool readyToPlay(const char* what, const SoundClip* clip) const;
    VoiceSettings settingsFor(float volumeScale, bool loop) const;
    // Hands the current fields to the voices and forgets those that ended (each late work).
    void follow(AudioBackend& backend);

    AudioSystem* system_ = nullptr;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
    bool sounding_ = false;  // on the system's list of sources with voices
    mutable bool reportedGroup_ = false;
};

}  // namespace engine
