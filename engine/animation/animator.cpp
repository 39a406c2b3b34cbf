#include "engine/animation/animator.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const auto registeredKey = registerRecord<AnimationKey>("AnimationKey")
                               .field("time", &AnimationKey::time)
                               .field("rotation", &AnimationKey::rotation)
                               .field("position", &AnimationKey::position)
                               .field("scale", &AnimationKey::scale);
const auto registeredTrack = registerRecord<AnimationTrack>("AnimationTrack")
                                 .field("path", &AnimationTrack::path)
                                 .field("animatePosition", &AnimationTrack::animatePosition)
                                 .field("animateScale", &AnimationTrack::animateScale)
                                 .field("keys", &AnimationTrack::keys);
const auto registeredClip = registerRecord<AnimationClip>("AnimationClip")
                                .field("name", &AnimationClip::name)
                                .field("duration", &AnimationClip::duration)
                                .field("loop", &AnimationClip::loop)
                                .field("tracks", &AnimationClip::tracks);
const auto registeredState = registerRecord<AnimatorState>("AnimatorState")
                                 .field("clip", &AnimatorState::clip)
                                 .field("whileBool", &AnimatorState::whileBool);
const auto registeredBlend = registerRecord<AnimatorBlend>("AnimatorBlend")
                                 .field("clip", &AnimatorBlend::clip)
                                 .field("weightFloat", &AnimatorBlend::weightFloat);
const auto registered = registerComponent<Animator>("Animator")
                            .field("clips", &Animator::m_clips)
                            .field("baseClip", &Animator::m_baseClip)
                            .field("states", &Animator::m_states)
                            .field("blends", &Animator::m_blends)
                            .field("speed", &Animator::m_speed);

float clipTime(const AnimationClip& clip, float time) {
    if (clip.duration <= 0.0f) {
        return 0.0f;
    }
    return clip.loop ? std::fmod(time, clip.duration) : std::min(time, clip.duration);
}

}  // namespace

AnimationKey sampleTrack(const AnimationTrack& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) {
        return {};
    }
    if (time <= keys.front().time || keys.size() == 1) {
        return keys.front();
    }
    if (time >= keys.back().time) {
        return keys.back();
    }
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time,
                         [](float t, const AnimationKey& key) { return t < key.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 0.0f;
    return {time, glm::slerp(a.rotation, b.rotation, f), glm::mix(a.position, b.position, f),
            glm::mix(a.scale, b.scale, f)};
}

void Animator::setBool(std::string_view name, bool value) {
    if (auto it = bools_.find(name); it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
    }
}

bool Animator::getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setFloat(std::string_view name, float value) {
    if (auto it = floats_.find(name); it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace(std::string(name), value);
    }
}

float Animator::getFloat(std::string_view name) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

const AnimationClip* Animator::findClip(std::string_view name) const {
    for (const AnimationClip& clip : m_clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

const std::vector<Animator::Bound>& Animator::bind(const AnimationClip& clip) {
    auto it = bindings_.find(&clip);
    if (it != bindings_.end()) {
        return it->second;
    }
    std::vector<Bound> bound;
    for (const AnimationTrack& track : clip.tracks) {
        SceneObject* target = track.path.empty() ? &object() : object().find(track.path);
        if (target) {
            bound.push_back({Handle<SceneObject>(target), &track});
        }
    }
    return bindings_.emplace(&clip, std::move(bound)).first->second;
}

void Animator::onEnabled() {
    bindings_.clear();  // the tree may have changed while disabled
    evaluate();
}

void Animator::onLateFrame() {
    const float dt = runtime().clock().frameSeconds() * m_speed;
    baseTime_ += dt;
    for (auto& [name, time] : blendTimes_) {
        time += dt;
    }
    evaluate();
}

void Animator::evaluate() {
    std::string chosen = m_baseClip;
    for (const AnimatorState& state : m_states) {
        if (getBool(state.whileBool)) {
            chosen = state.clip;
            break;
        }
    }
    if (chosen != currentClip_) {
        currentClip_ = chosen;
        baseTime_ = 0.0f;
    }
    if (const AnimationClip* base = findClip(currentClip_)) {
        const float t = clipTime(*base, baseTime_);
        for (const Bound& bound : bind(*base)) {
            if (SceneObject* target = bound.target.get()) {
                const AnimationKey key = sampleTrack(*bound.track, t);
                target->transform().setLocalRotation(key.rotation);
                if (bound.track->animatePosition) {
                    target->transform().setLocalPosition(key.position);
                }
                if (bound.track->animateScale) {
                    target->transform().setLocalScale(key.scale);
                }
            }
        }
    }
    for (const AnimatorBlend& blend : m_blends) {
        const float weight = std::clamp(getFloat(blend.weightFloat), 0.0f, 1.0f);
        const AnimationClip* clip = findClip(blend.clip);
        if (!clip) {
            continue;
        }
        float& time = blendTimes_[blend.clip];
        if (weight <= 0.0f) {
            time = 0.0f;  // a layer that fades in starts from its beginning
            continue;
        }
        const float t = clipTime(*clip, time);
        for (const Bound& bound : bind(*clip)) {
            if (SceneObject* target = bound.target.get()) {
                const AnimationKey key = sampleTrack(*bound.track, t);
                Transform& pose = target->transform();
                pose.setLocalRotation(glm::slerp(pose.localRotation(), key.rotation, weight));
                if (bound.track->animatePosition) {
                    pose.setLocalPosition(glm::mix(pose.localPosition(), key.position, weight));
                }
                if (bound.track->animateScale) {
                    pose.setLocalScale(glm::mix(pose.localScale(), key.scale, weight));
                }
            }
        }
    }
}

}  // namespace engine
