// AudioPlayer: the background music and the interface's sound effects.
//
// One player exists at a time (a scene singleton) and it keeps its object across scene loads,
// so the music started when it is first active plays on through every load; it is replaced
// only by PlayMusic. Screens reach the player through `AudioPlayer::instance()` and play their
// clicks with PlaySFX.
//
// Effects play on a pool of sources tried in order: the first source that is running and not
// playing takes the effect. When every source is busy the effect is dropped, silently: a
// click lost in a burst of clicks is not worth a log line. Where the sources are routed (the
// mixer's Music and SFX groups) is the content's choice, not the player's.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_clip.h"
#include "engine/scene/handle.h"
#include "framework/utils/singleton.h"

#include <memory>
#include <vector>

namespace torvin::audio {

class AudioPlayer : public utils::Singleton<AudioPlayer> {
public:
    using Clip = std::shared_ptr<const engine::SoundClip>;

    // Plays the music.
    engine::Handle<engine::AudioSource> musicAudioSource;
    // Sources for effects, tried in array order.
    std::vector<engine::Handle<engine::AudioSource>> sfxAudioSourcePool;
    // The background music.
    Clip bgmClip;
    // The default effect, the interface click.
    Clip buttonClip;

    // Plays `bgmClip` as the music.
    void PlayMusic();
    // Plays `clip` as the music, from its beginning, at pitch 1.
    void PlayMusic(Clip clip);
    // Plays `buttonClip` at `pitch`.
    void PlaySFX(float pitch);
    // Plays `buttonClip` at a pitch drawn uniformly from [startPitch, endPitch].
    void PlaySFX(float startPitch, float endPitch);
    // Plays `clip` on the first free source of the pool at `pitch`, or drops it when every
    // source is busy. With `force` the clip plays once on the first source over whatever it
    // plays, `pitch` serving as that one-shot's volume scale and the source's pitch kept (no
    // caller forces; the branch is kept for the content that may).
    void PlaySFX(Clip clip, float pitch, bool force);

    void onCreated() override;
    void onFirstActive() override;

private:
    // The first source of the pool that is running and not playing, or nullptr.
    engine::AudioSource* freeSource() const;
};

}  // namespace torvin::audio
