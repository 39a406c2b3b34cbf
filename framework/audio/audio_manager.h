// AudioManager: the two volume levels, music and effects, in decibels.
//
// Each level is applied to an exposed parameter of the mixer (so every source routed to that
// group follows) and kept in the preferences under its own key. Everything that names the
// mixer, its parameters, the keys and the default levels is content; the code gives none.
//
// - When first active the manager restores both levels: the stored float of each key, or its
//   default when nothing is stored. Restoring writes nothing: the preferences file changes
//   only when a level is changed (UpdateMusicVol, UpdateSFXVol), and then it is flushed at once.
// - Muting fades the music parameter to silence (-80 dB) and back in eleven values 0.1 s of
//   real time apart, so a paused game (game speed 0) still fades; `musicValue` stays the level the
//   player chose. A fade that is under way is not stopped by the next one: both run, and the
//   last to end sets the last value.
// One manager exists at a time (a scene singleton); its object does not outlive its scene
// unless the content keeps it (the framework's audio template puts it on the audio player's
// object, which is kept).
#pragma once

#include "engine/audio/audio_mixer.h"
#include "engine/time/routine.h"
#include "framework/utils/singleton.h"

#include <memory>
#include <string>

namespace torvin::audio {

class AudioManager : public utils::Singleton<AudioManager> {
public:
    // The level of silence, the bottom of the mixer's range.
    static constexpr float kSilentVolume = engine::kSilentDecibels;

    std::shared_ptr<const engine::AudioMixer> audioMixer;
    std::string musicMixerParameter;
    std::string sfxMixerParameter;
    std::string musicPrefsKey;
    float musicValue = 0.0f;
    float musicDefaultValue = 0.0f;
    std::string sfxPrefsKey;
    float sfxValue = 0.0f;
    float sfxDefaultValue = 0.0f;

    // Reads both levels from the preferences (the defaults when absent) and applies them.
    void RestorePrefs();
    // Sets, applies, stores and flushes the music level.
    void UpdateMusicVol(float value);
    // Sets, applies, stores and flushes the effects level.
    void UpdateSFXVol(float value);
    // Fades the music to silence, or back from silence to `musicValue`, over about 1 s. With
    // `musicValue` at silence already it sets silence once and runs no fade.
    void MuteMusic(bool mute);
    // Sets the music parameter to begin, begin + step, ... every `interval` seconds of real
    // time, ending once the next value would pass `end`. With step 0 it never ends.
    engine::Routine FadeMusicVol(float begin, float end, float step, float interval);

    void onFirstActive() override;

private:
    // Sets an exposed parameter of the mixer; a missing mixer is reported.
    void applyVolume(const std::string& parameter, float value) const;
    // Reads the stored level under `key`, or `fallback`.
    float storedVolume(const std::string& key, float fallback) const;
    void storeVolume(const std::string& key, float value) const;
};

}  // namespace torvin::audio
