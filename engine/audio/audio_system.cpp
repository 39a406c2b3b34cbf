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
    backend_ = std::make_unique<SilentBackend>();
    log::info("audio: no sound device ({}), so sounds are silent", device.reason());
}

AudioSystem::~AudioSystem() {
    if (backend_) {
        backend_->release();
    }
}

void AudioSystem::onInput() {
    // Fields changed since the last frame first, so time passes at the current pitch.
    for (AudioSource* source : sources_) {
        source->follow(*backend_);
    }
    backend_->advance(runtime_.clock().realFrameSeconds());
}

void AudioSystem::onLateWork() {
    for (AudioSource* source : sources_) {
        source->follow(*backend_);
    }
}

void AudioSystem::onTeardown() {
    // Every object is gone by now, so no source is left; the backend goes with the device.
    sources_.clear();
    backend_->release();
}

void AudioSystem::attach(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::detach(AudioSource& source) {
    std::erase(sources_, &source);
}

}  // namespace engine
