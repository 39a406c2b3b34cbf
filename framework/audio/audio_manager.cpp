#include "framework/audio/audio_manager.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/runtime.h"

#include <cmath>

namespace torvin::audio {
namespace {

const auto registered = engine::registerComponent<AudioManager>("AudioManager")
                            .field("audioMixer", &AudioManager::audioMixer)
                            .field("musicMixerParameter", &AudioManager::musicMixerParameter)
                            .field("sfxMixerParameter", &AudioManager::sfxMixerParameter)
                            .field("musicPrefsKey", &AudioManager::musicPrefsKey)
                            .field("musicValue", &AudioManager::musicValue)
                            .field("musicDefaultValue", &AudioManager::musicDefaultValue)
                            .field("sfxPrefsKey", &AudioManager::sfxPrefsKey)
                            .field("sfxValue", &AudioManager::sfxValue)
                            .field("sfxDefaultValue", &AudioManager::sfxDefaultValue)
                            .operation("RestorePrefs", &AudioManager::RestorePrefs)
                            .operation("UpdateMusicVol", &AudioManager::UpdateMusicVol)
                            .operation("UpdateSFXVol", &AudioManager::UpdateSFXVol);

// Each fade sets this many values past its first one.
constexpr float kFadeSteps = 10.0f;
constexpr float kFadeInterval = 0.1f;

}  // namespace

void AudioManager::onFirstActive() {
    RestorePrefs();
}

void AudioManager::RestorePrefs() {
    musicValue = storedVolume(musicPrefsKey, musicDefaultValue);
    applyVolume(musicMixerParameter, musicValue);
    sfxValue = storedVolume(sfxPrefsKey, sfxDefaultValue);
    applyVolume(sfxMixerParameter, sfxValue);
}

void AudioManager::UpdateMusicVol(float value) {
    musicValue = value;
    applyVolume(musicMixerParameter, value);
    storeVolume(musicPrefsKey, value);
}

void AudioManager::UpdateSFXVol(float value) {
    sfxValue = value;
    applyVolume(sfxMixerParameter, value);
    storeVolume(sfxPrefsKey, value);
}

void AudioManager::MuteMusic(bool mute) {
    const float begin = mute ? musicValue : kSilentVolume;
    const float end = mute ? kSilentVolume : musicValue;
    if (begin == end) {
        // Nothing to fade (the level is silence already). A fade of step 0 would never end
        // and would hold the parameter there against every later change of the level.
        applyVolume(musicMixerParameter, begin);
        return;
    }
    startRoutine(FadeMusicVol(begin, end, (end - begin) / kFadeSteps, kFadeInterval));
}

engine::Routine AudioManager::FadeMusicVol(float begin, float end, float step, float interval) {
    // Ten additions of a tenth of the way rarely land exactly on the end: the sum may pass it
    // by a rounding error, which would end the fade a whole step short (an unmute to -9.9 dB
    // would stop at -16.9). A value within a thousandth of a step of the end is the end.
    const float slack = std::abs(step) * 1e-3f;
    float currentVol = begin;
    for (;;) {
        applyVolume(musicMixerParameter, currentVol);
        currentVol += step;
        if ((step > 0.0f && currentVol > end + slack) ||
            (step < 0.0f && currentVol < end - slack)) {
            co_return;
        }
        if (std::abs(currentVol - end) <= slack) {
            currentVol = end;
        }
        co_await engine::waitRealSeconds(interval);
    }
}

void AudioManager::applyVolume(const std::string& parameter, float value) const {
    if (!audioMixer) {
        engine::log::error("AudioManager on \"{}\": no audio mixer to set \"{}\" on", name(),
                           parameter);
        return;
    }
    audioMixer->setFloat(parameter, value);  // an unknown parameter is reported by the mixer
}

float AudioManager::storedVolume(const std::string& key, float fallback) const {
    return runtime().system<engine::Preferences>().getFloat(key, fallback);
}

void AudioManager::storeVolume(const std::string& key, float value) const {
    engine::Preferences& preferences = runtime().system<engine::Preferences>();
    preferences.setFloat(key, value);
    preferences.flush();
}

}  // namespace torvin::audio
