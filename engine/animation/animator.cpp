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

RotationSpan::RotationSpan(const glm::quat& a, const glm::quat& b) : from(a), to(b) {
    // The steps of glm::slerp that do not depend on the fraction, in its order.
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        to = -b;
        cosTheta = -cosTheta;
    }
    linear = cosTheta > 1.0f - glm::epsilon<float>();
    if (!linear) {
        angle = std::acos(cosTheta);
        sinAngle = std::sin(angle);
    }
}

glm::quat RotationSpan::at(float f) const {
    if (linear) {
        return glm::quat(glm::mix(from.w, to.w, f), glm::mix(from.x, to.x, f),
                         glm::mix(from.y, to.y, f), glm::mix(from.z, to.z, f));
    }
    return (std::sin((1.0f - f) * angle) * from + std::sin(f * angle) * to) / sinAngle;
}

KeySpot locateKey(const AnimationTrack& track, float time) {
    const auto& keys = track.keys;
    if (time <= keys.front().time || keys.size() == 1) {
        return {0, 0.0f, false};
    }
    if (time >= keys.back().time) {
        return {keys.size() - 1, 0.0f, false};
    }
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time,
                         [](float t, const AnimationKey& key) { return t < key.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    return {static_cast<std::size_t>(next - 1 - keys.begin()),
            span > 0.0f ? (time - a.time) / span : 0.0f, true};
}

AnimationKey interpolateKeys(const AnimationKey& a, const AnimationKey& b, float f,
                             const RotationSpan& span, float time) {
    return {time, span.at(f), glm::mix(a.position, b.position, f), glm::mix(a.scale, b.scale, f)};
}

AnimationKey sampleTrack(const AnimationTrack& track, float time) {
    if (track.keys.empty()) {
        return {};
    }
    const KeySpot spot = locateKey(track, time);
    if (!spot.between) {
        return track.keys[spot.index];
    }
    const AnimationKey& a = track.keys[spot.index];
    const AnimationKey& b = track.keys[spot.index + 1];
    return interpolateKeys(a, b, spot.f, RotationSpan(a.rotation, b.rotation), time);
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

Animator::Binding& Animator::bind(const AnimationClip& clip) {
    Binding& binding = bindings_[&clip];
    if (binding.madeFrom(clip) && binding.tracks) {
        return binding;
    }
    binding.tracks = clip.tracks.data();
    binding.count = clip.tracks.size();
    binding.bound.clear();
    for (const AnimationTrack& track : clip.tracks) {
        SceneObject* target = track.path.empty() ? &object() : object().find(track.path);
        if (target) {
            binding.bound.push_back(
                {Handle<SceneObject>(target), &track, &target->transform(), track.keys.data()});
        }
    }
    return binding;
}

void Animator::checkClips() {
    if (m_clips.data() != boundClips_ || m_clips.size() != boundClipCount_) {
        boundClips_ = m_clips.data();
        boundClipCount_ = m_clips.size();
        bindings_.clear();
        baseFound_ = false;
    }
}

void Animator::onEnabled() {
    bindings_.clear();  // the tree may have changed while disabled
    baseFound_ = false;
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

// The limbs lie anywhere in memory, each visit's reads independent of the others': every
// limb's liveness, transform and keys are asked for at once, before the first is posed.
void Animator::prefetchAll(const std::vector<Bound>& bound) {
    for (const Bound& each : bound) {
        __builtin_prefetch(each.target.anchorPtr().get());
        __builtin_prefetch(each.keyLines);
        prefetchTransformAt(each.poseLines);
    }
}

AnimationKey Animator::sample(Bound& bound, float time) {
    const auto& keys = bound.track->keys;
    if (keys.empty()) {
        return {};
    }
    const KeySpot spot = locateKey(*bound.track, time);
    if (!spot.between) {
        return keys[spot.index];
    }
    const glm::quat& from = keys[spot.index].rotation;
    const glm::quat& to = keys[spot.index + 1].rotation;
    if (bound.spanAt != spot.index || bound.span.from != from || bound.spanEnd != to) {
        bound.span = RotationSpan(from, to);
        bound.spanAt = spot.index;
        bound.spanEnd = to;
    }
    return interpolateKeys(keys[spot.index], keys[spot.index + 1], spot.f, bound.span, time);
}

void Animator::pose(std::vector<Bound>& bound, float time, std::optional<float> blendWeight) {
    prefetchAll(bound);
    for (std::size_t i = 0; i < bound.size(); ++i) {
        Bound& each = bound[i];
        SceneObject* target = each.target.get();
        if (!target) {
            continue;
        }
        const AnimationKey key = sample(each, time);
        Transform& pose = target->transform();
        const AnimationTrack& track = *each.track;
        if (!blendWeight) {
            pose.setLocalRotation(key.rotation);
            if (track.animatePosition) {
                pose.setLocalPosition(key.position);
            }
            if (track.animateScale) {
                pose.setLocalScale(key.scale);
            }
            continue;
        }
        const float weight = *blendWeight;
        pose.setLocalRotation(glm::slerp(pose.localRotation(), key.rotation, weight));
        if (track.animatePosition) {
            pose.setLocalPosition(glm::mix(pose.localPosition(), key.position, weight));
        }
        if (track.animateScale) {
            pose.setLocalScale(glm::mix(pose.localScale(), key.scale, weight));
        }
    }
}

void Animator::evaluate() {
    checkClips();
    const std::string* chosen = &m_baseClip;
    for (const AnimatorState& state : m_states) {
        if (getBool(state.whileBool)) {
            chosen = &state.clip;
            break;
        }
    }
    if (*chosen != currentClip_) {
        currentClip_ = *chosen;
        baseTime_ = 0.0f;
        baseFound_ = false;
    }
    // The clip found last stays while it keeps its name and its tracks.
    if (!baseFound_ || (base_ && (base_->name != currentClip_ || !baseBound_->madeFrom(*base_)))) {
        base_ = findClip(currentClip_);
        baseBound_ = base_ ? &bind(*base_) : nullptr;
        baseFound_ = true;
    }
    if (baseBound_) {
        pose(baseBound_->bound, clipTime(*base_, baseTime_), std::nullopt);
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
        pose(bind(*clip).bound, clipTime(*clip, time), weight);
    }
}

}  // namespace engine
