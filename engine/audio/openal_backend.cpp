/*
 * Plays clips as numbered voices on an OpenAL device. `play` finds or uploads the clip's buffer,
 * takes a source and records source, clip and settings under a new id; the calls that name a voice
 * look that id up and act on its source. `advance` has to run regularly: it notices voices that
 * have run out, returns their sources to the idle list and frees the buffers of dead clips. After
 * `release`, `play` answers 0 and no voice is found.
 */
#include "engine/audio/openal_backend.h"

#include "engine/audio/audio_mixer.h"
#include "engine/log/log.h"

namespace engine {

Result<std::unique_ptr<OpenAlBackend>> OpenAlBackend::open(const std::string& deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        return fail(deviceName.empty() ? "the default sound device does not open"
                                       : "the sound device \"" + deviceName + "\" does not open");
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        // No backend owns the device yet, so it is closed by hand here; once the backend is built,
        // its destructor does that.
        alcCloseDevice(device);
        return fail("OpenAL cannot create a context on the sound device");
    }
    auto backend = std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
    // The listener calls below act on the current context, so this one has to be bound first.
    backend->makeCurrent();
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
    return backend;
}

OpenAlBackend::~OpenAlBackend() {
    release();
}

std::string OpenAlBackend::describe() const {
    const ALCchar* name = device_ ? alcGetString(device_, ALC_DEVICE_SPECIFIER) : nullptr;
    return std::string("OpenAL Soft (") + (name ? name : "no device") + ")";
}

void OpenAlBackend::makeCurrent() const {
    // The current context is one setting for the whole process, so another backend may have
    // changed it since the last call.
    if (context_ && alcGetCurrentContext() != context_) {
        alcMakeContextCurrent(context_);
    }
}

ALuint OpenAlBackend::bufferFor(const std::shared_ptr<const SoundClip>& clip) {
    if (const auto it = buffers_.find(clip.get()); it != buffers_.end()) {
        // The map is keyed by address, and a new clip can be allocated where a dead one was.
        // Comparing the locked weak pointer tells the two apart; the address alone would play the
        // old sound.
        if (it->second.clip.lock() == clip) {
            return it->second.buffer;
        }
        // An earlier clip at the same address is gone; its buffer is attached to no voice.
        alDeleteBuffers(1, &it->second.buffer);
        // Erased before the upload, so that a refused upload does not leave an entry naming a
        // deleted buffer.
        buffers_.erase(it);
    }
    // Clears an error left by an earlier call, which the check after the upload would otherwise
    // blame on this clip.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size fits in ALsizei: the longest clip has 57 600 000 samples, which is 115 200 000
    // bytes.
    const auto bytes = static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t));
    alBufferData(buffer, format, clip->samples().data(), bytes, clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        log::error("audio: OpenAL refused a clip of {} frames at {} Hz", clip->frameCount(),
                   clip->sampleRate());
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

// Idle sources are used up before new ones are made. `sourceCount_` counts sources created,
// playing or idle, so it does not drop when a voice ends: with 64 created and one idle, the next
// call takes the idle one and the call after that gets 0.
ALuint OpenAlBackend::takeSource() {
    if (!idleSources_.empty()) {
        const ALuint source = idleSources_.back();
        idleSources_.pop_back();
        return source;
    }
    if (sourceCount_ >= kMaxVoices) {
        return 0;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    ++sourceCount_;
    // Two-dimensional: at the listener, with no fall-off by distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // A source's maximum gain is 1 by default, which would hold back any voice set louder than
    // that.
    alSourcef(source, AL_MAX_GAIN, decibelsToGain(kMaxDecibels));
    return source;
}

// A reused source still has the values of its previous voice, so all three are written each time.
void OpenAlBackend::applySettings(ALuint source, const VoiceSettings& settings) const {
    alSourcef(source, AL_GAIN, settings.gain);
    alSourcef(source, AL_PITCH, settings.pitch);
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
}

VoiceId OpenAlBackend::play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) {
    if (!clip || !context_) {
        return 0;
    }
    makeCurrent();
    // The buffer comes first because it can fail without cost; a source taken before a refused
    // upload would have to be handed back to the pool.
    const ALuint buffer = bufferFor(clip);
    if (buffer == 0) {
        return 0;
    }
    const ALuint source = takeSource();
    if (source == 0) {
        if (!reportedFull_) {
            log::error("audio: all {} voices are playing; new sounds are dropped until one ends",
                       kMaxVoices);
            reportedFull_ = true;
        }
        return 0;
    }
    const VoiceSettings clamped = clampedSettings(settings);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    applySettings(source, clamped);
    alSourcePlay(source);
    // Ids start at 1 and are not reused, so 0 can mean "no voice" and an old id does not reach a
    // newer sound.
    const VoiceId id = next_++;
    // The voice shares ownership of the clip. That keeps the weak pointer in `buffers_` alive, so
    // the buffer is not deleted while a source is using it.
    voices_.emplace(id, Voice{source, std::move(clip), clamped});
    return id;
}

void OpenAlBackend::change(VoiceId voice, const VoiceSettings& settings) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    makeCurrent();
    it->second.settings = clampedSettings(settings);
    applySettings(it->second.source, it->second.settings);
}

// The source is stopped first because OpenAL refuses to change the buffer of a playing one, and
// detached because an attached buffer cannot be deleted. The entry in `voices_` is left for the
// caller to erase.
void OpenAlBackend::recycle(Voice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    idleSources_.push_back(voice.source);
}

void OpenAlBackend::stop(VoiceId voice) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    makeCurrent();
    recycle(it->second);
    voices_.erase(it);
}

bool OpenAlBackend::isPlaying(VoiceId voice) const {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return false;
    }
    makeCurrent();
    // Stays in place if the query fails, so the voice then counts as ended.
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

std::optional<VoiceSettings> OpenAlBackend::settings(VoiceId voice) const {
    // A voice that has run out stays in the map until the next `advance`, so being found there is
    // not enough to count as playing.
    if (!isPlaying(voice)) {
        return std::nullopt;
    }
    return voices_.at(voice).settings;
}

void OpenAlBackend::advance(double /*realSeconds*/) {
    if (!context_) {
        return;
    }
    makeCurrent();
    // Voices go before buffers: erasing a voice may drop the last reference to its clip, and the
    // loop below then frees that buffer in the same call.
    for (auto it = voices_.begin(); it != voices_.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            recycle(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    if (voices_.size() < kMaxVoices) {
        reportedFull_ = false;  // the next time every voice is taken is worth a line again
    }
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlBackend::release() {
    // A second call ends here, as when the destructor follows an explicit `release`.
    if (!context_) {
        return;
    }
    makeCurrent();
    for (auto& [id, voice] : voices_) {
        recycle(voice);
    }
    voices_.clear();
    // Every voice has just been recycled, so the idle list now holds all the sources. They go
    // before the buffers, then the context, then the device, because each depends on the next.
    alDeleteSources(static_cast<ALsizei>(idleSources_.size()), idleSources_.data());
    idleSources_.clear();
    sourceCount_ = 0;
    for (auto& [clip, buffer] : buffers_) {
        alDeleteBuffers(1, &buffer.buffer);
    }
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
}

}  // namespace engine
