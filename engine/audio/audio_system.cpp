/*
 * Owns the backend and keeps two lists of plain source pointers: those enabled, and those with
 * voices to follow. Sources join and leave through `attach`, `detach` and `sounding`, and the
 * frame stages walk only the second list. A source's own `sounding_` flag mirrors its place there,
 * so the two must change together.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/log/log.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) {
    if (runtime.headless()) {
        backend_ = std::make_unique<SilentBackend>();
        log::info("audio: headless, so sounds are silent and no sound device is used");
        return;
    }
    auto device = OpenAlBackend::open(runtime.options().audioDevice);
    if (device) {
        backend_ = std::move(*device);
        silent_ = false;
        log::info("audio: playing through {}", backend_->describe());
        return;
    }
    // `silent_` keeps its initial true on this path and the headless one.
    backend_ = std::make_unique<SilentBackend>();
    log::info("audio: no sound device ({}), so sounds are silent", device.reason());
}

AudioSystem::~AudioSystem() {
    // Also runs after `onTeardown` has released the backend, so `release` must bear being called
    // twice.
    if (backend_) {
        backend_->release();
    }
}

void AudioSystem::onInput() {
    // Fields changed since the last frame first, so time passes at the current pitch.
    followSounding();
    backend_->advance(runtime_.clock().realFrameSeconds());
}

void AudioSystem::onLateWork() {
    followSounding();
}

void AudioSystem::followSounding() {
    // Compacts the list in place, keeping its order: if B of A, B, C has ended, C moves to slot 1
    // and the list shrinks to 2. `kept` never passes the read position, so no unread entry is
    // overwritten.
    std::size_t kept = 0;
    for (AudioSource* source : sounding_) {
        source->follow(*backend_);
        if (source->voice_ != 0 || !source->oneShots_.empty()) {
            sounding_[kept++] = source;
        } else {
            source->sounding_ = false;
        }
    }
    sounding_.resize(kept);
}

void AudioSystem::sounding(AudioSource& source) {
    if (!source.sounding_) {
        source.sounding_ = true;
        sounding_.push_back(&source);
    }
}

void AudioSystem::onTeardown() {
    // Every object is gone by now, so no source is left; the backend goes with the device.
    sources_.clear();
    sounding_.clear();
    backend_->release();
}

void AudioSystem::attach(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::detach(AudioSource& source) {
    std::erase(sources_, &source);
    if (source.sounding_) {
        std::erase(sounding_, &source);
        // Left true, the flag would make `sounding` skip this source after it is enabled again,
        // and its voices would not be followed.
        source.sounding_ = false;
    }
}

}  // namespace engine
