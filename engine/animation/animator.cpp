/*
 * Poses scene objects from keyed clips, layering weighted clips over a base clip. Each late frame
 * moves the clip times on and calls evaluate, which picks the base clip, binds its tracks to
 * objects through bind, and hands the bound limbs to pose; pose samples each track and writes
 * local transforms, and later layers read back what earlier ones wrote. The bindings hold raw
 * pointers into the clip list and the scene, so checkClips has to run before they are used. Clip
 * lists read from content pass through a mutex-guarded table that gives equal lists one copy.
 */
#include "engine/animation/animator.h"

#include "engine/content/field_codec.h"
#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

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
// Only the authored fields are registered: parameters, clip times and bindings are left out, since
// they are run-time state. The "clips" field has the type AnimationClips, whose codec sends what
// it reads through the sharing table.
const auto registered = registerComponent<Animator>("Animator")
                            .field("clips", &Animator::m_clips)
                            .field("baseClip", &Animator::m_baseClip)
                            .field("states", &Animator::m_states)
                            .field("blends", &Animator::m_blends)
                            .field("speed", &Animator::m_speed);

// The clips content read that are still in use, by a hash of their values.
class SharedClipTable {
public:
    using List = std::vector<AnimationClip>;

    // Looks for an equal list that is still alive and otherwise keeps a weak reference to this
    // one. The table therefore never keeps clips alive by itself; they go when their last user
    // does.
    std::shared_ptr<List> share(List clips) {
        // Hashing walks every key, so it is done before taking the lock.
        const std::size_t hash = hashOf(clips);
        std::lock_guard<std::mutex> lock(mutex_);
        const auto [first, last] = entries_.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            // lock() takes ownership before the comparison, so the list cannot expire between the
            // test and the return. The full comparison is needed because different lists may have
            // the same hash.
            if (std::shared_ptr<List> kept = it->second.lock(); kept && *kept == clips) {
                return kept;
            }
        }
        auto made = std::make_shared<List>(std::move(clips));
        entries_.emplace(hash, made);
        // Dead entries are swept only when the table reaches a threshold, which then becomes twice
        // what survived, but at least 64. If 50 of 64 entries survive, the next sweep comes at
        // 100; if 10 survive, it comes at 64 again. This keeps the cost per insertion low on
        // average.
        if (entries_.size() >= sweepAt_) {
            std::erase_if(entries_, [](const auto& entry) { return entry.second.expired(); });
            sweepAt_ = std::max<std::size_t>(64, 2 * entries_.size());
        }
        return made;
    }

private:
    static void mix(std::size_t& hash, std::size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    }
    static void mix(std::size_t& hash, float value) {
        // Hashes the bits, not the value. 0 and -0 compare equal but hash apart, which costs at
        // most a second copy and never a wrong match.
        mix(hash, static_cast<std::size_t>(std::bit_cast<std::uint32_t>(value)));
    }
    static std::size_t hashOf(const List& clips) {
        std::size_t hash = clips.size();
        for (const AnimationClip& clip : clips) {
            mix(hash, std::hash<std::string>{}(clip.name));
            mix(hash, clip.duration);
            mix(hash, std::size_t(clip.loop));
            for (const AnimationTrack& track : clip.tracks) {
                mix(hash, std::hash<std::string>{}(track.path));
                // Packs both flags into one number from 0 to 3, so that swapping them changes the
                // hash.
                mix(hash, std::size_t(track.animatePosition) * 2 + std::size_t(track.animateScale));
                for (const AnimationKey& key : track.keys) {
                    mix(hash, key.time);
                    for (int i = 0; i < 4; ++i) {
                        mix(hash, key.rotation[i]);
                    }
                    for (int i = 0; i < 3; ++i) {
                        mix(hash, key.position[i]);
                        mix(hash, key.scale[i]);
                    }
                }
            }
        }
        return hash;
    }

    std::mutex mutex_;
    std::unordered_multimap<std::size_t, std::weak_ptr<List>> entries_;
    std::size_t sweepAt_ = 64;
};

SharedClipTable& sharedClips() {
    // Built on first use, so it is ready even when called during the initialization of other
    // statics.
    static SharedClipTable table;
    return table;
}

// Reads a list of clips as content writes it, and shares it.
class ClipsCodec : public FieldCodec {
public:
    std::string typeName() const override { return list().typeName(); }
    bool read(const Json& value, void* target, FieldReadContext& context) const override {
        // Read into a local list first, so a failed read leaves the target as it was.
        std::vector<AnimationClip> clips;
        if (!list().read(value, &clips, context)) {
            return false;
        }
        *static_cast<AnimationClips*>(target) = AnimationClips::shared(std::move(clips));
        return true;
    }
    Json write(const void* source, FieldWriteContext& context) const override {
        return list().write(&static_cast<const AnimationClips*>(source)->list(), context);
    }

private:
    static const FieldCodec& list() { return codecFor<std::vector<AnimationClip>>(); }
};

// Maps running time to time within the clip. With a duration of 2, a time of 5 becomes 1 in a
// looping clip and 2 in one that holds its end. A duration of zero or less gives 0, which also
// keeps fmod from dividing by zero.
float clipTime(const AnimationClip& clip, float time) {
    if (clip.duration <= 0.0f) {
        return 0.0f;
    }
    return clip.loop ? std::fmod(time, clip.duration) : std::min(time, clip.duration);
}

}  // namespace

AnimationClips::AnimationClips(std::vector<AnimationClip> clips)
    : clips_(std::make_shared<std::vector<AnimationClip>>(std::move(clips))) {}

AnimationClips& AnimationClips::operator=(std::vector<AnimationClip> clips) {
    // The new storage exists before the old list is let go, so a non-empty list differs in address
    // from the one it replaces. checkClips relies on that address to notice the change.
    clips_ = std::make_shared<std::vector<AnimationClip>>(std::move(clips));
    shared_ = false;
    return *this;
}

AnimationClips AnimationClips::shared(std::vector<AnimationClip> clips) {
    AnimationClips made;
    made.clips_ = sharedClips().share(std::move(clips));
    made.shared_ = true;
    return made;
}

const std::vector<AnimationClip>& AnimationClips::list() const {
    // A lasting empty list, so that callers get a valid reference even when no clips were set.
    static const std::vector<AnimationClip> none;
    return clips_ ? *clips_ : none;
}

std::vector<AnimationClip>& AnimationClips::edit() {
    if (!clips_) {
        clips_ = std::make_shared<std::vector<AnimationClip>>();
    } else if (shared_ || clips_.use_count() > 1) {
        clips_ = std::make_shared<std::vector<AnimationClip>>(*clips_);
    }
    shared_ = false;
    return *clips_;
}

const FieldCodec& AnimationClips::contentCodec() {
    static const ClipsCodec codec;
    return codec;
}

RotationSpan::RotationSpan(const glm::quat& a, const glm::quat& b) : from(a), to(b) {
    // The steps of glm::slerp that do not depend on the fraction, in its order.
    float cosTheta = glm::dot(a, b);
    // A quaternion and its negative are the same rotation, so a negative dot means the shorter way
    // goes to -b. The flag lets spans() still recognize the original b.
    if (cosTheta < 0.0f) {
        to = -b;
        negated = true;
        cosTheta = -cosTheta;
    }
    // Near a cosine of 1 the sine goes to 0, and at() would divide by it.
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
    // For a quarter turn from identity the dot is 0.7071 and the angle 45 degrees, half the turn.
    // At f = 0.5 both weights are 0.3827 / 0.7071 = 0.541, giving w = 0.924, an eighth of a turn.
    return (std::sin((1.0f - f) * angle) * from + std::sin(f * angle) * to) / sinAngle;
}

// The track must have at least one key, in time order; callers handle empty tracks themselves.
KeySpot locateKey(const AnimationTrack& track, float time) {
    const auto& keys = track.keys;
    if (time <= keys.front().time || keys.size() == 1) {
        return {0, 0.0f, false};
    }
    if (time >= keys.back().time) {
        return {keys.size() - 1, 0.0f, false};
    }
    // Finds the first key later than `time`. The two tests above ensure that it is neither the
    // first key nor the end, so `next - 1` is valid. With keys at 0, 1 and 3, time 2 gives index 1
    // and f = (2 - 1) / 2 = 0.5; time 1 gives index 1 and f = 0.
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
    // Works the span out anew on each call; Animator::sample is the variant that keeps it between
    // frames.
    return interpolateKeys(a, b, spot.f, RotationSpan(a.rotation, b.rotation), time);
}

void Animator::setBool(std::string_view name, bool value) {
    // The maps compare string views directly, so a string is built only when a parameter is first
    // set.
    if (auto it = bools_.find(name); it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
    }
}

bool Animator::getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    // A parameter never set reads as false, so a state waiting on it is not chosen.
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

// The first clip of that name wins. The pointer lasts only as long as the clip list's storage.
const AnimationClip* Animator::findClip(std::string_view name) const {
    for (const AnimationClip& clip : m_clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

Animator::Binding& Animator::bind(const AnimationClip& clip) {
    // Map nodes stay put when others are added, so baseBound_ remains valid while the blend layers
    // bind their own clips.
    Binding& binding = bindings_[&clip];
    // A new entry has null tracks and a count of 0, which could match a clip without tracks, hence
    // the second test.
    if (binding.madeFrom(clip) && binding.tracks) {
        return binding;
    }
    binding.tracks = clip.tracks.data();
    binding.count = clip.tracks.size();
    binding.bound.clear();
    for (const AnimationTrack& track : clip.tracks) {
        SceneObject* target = track.path.empty() ? &object() : object().find(track.path);
        // Tracks whose path finds no object are dropped, and the path is not looked up again until
        // the clip is bound anew.
        if (target) {
            Bound& bound = binding.bound.emplace_back();
            bound.target = Handle<SceneObject>(target);
            bound.pose = &target->transform();
            bound.track = &track;
        }
    }
    return binding;
}

void Animator::checkClips() {
    if (m_clips.data() != boundClips_ || m_clips.size() != boundClipCount_) {
        boundClips_ = m_clips.data();
        boundClipCount_ = m_clips.size();
        // Bindings are keyed by clip address and point at tracks, so none may outlive the old
        // storage. Clearing baseFound_ makes evaluate look the base clip up again before it reads
        // base_.
        bindings_.clear();
        baseFound_ = false;
    }
}

void Animator::onEnabled() {
    bindings_.clear();  // the tree may have changed while disabled
    baseFound_ = false;
    // Poses at once instead of waiting for the late frame. The clip times are kept, so an
    // unchanged base clip goes on from where it stopped.
    evaluate();
}

void Animator::onLateFrame() {
    const float dt = runtime().clock().frameSeconds() * m_speed;
    baseTime_ += dt;
    // Layers with zero weight move on too, but evaluate sets them back to 0.
    for (auto& [name, time] : blendTimes_) {
        time += dt;
    }
    evaluate();
}

// The limbs lie anywhere in memory, each visit's reads independent of the others': every
// limb's liveness and transform are asked for at once, before the first is posed. (Not the
// keys: animators made from one template share them.)
void Animator::prefetchAll(const std::vector<Bound>& bound) {
    for (const Bound& each : bound) {
        __builtin_prefetch(each.target.anchorPtr().get());
        prefetchTransformAt(each.pose);
    }
}

void Animator::onComingUp() const {
    if (!baseBound_) {
        return;
    }
    __builtin_prefetch(base_);
    __builtin_prefetch(baseBound_);
    // The address and size are copies, so that asking ahead need not read the binding itself.
    // Prefetching only hints at an address and does not fault on a stale one. The step of 64 bytes
    // is one cache line on common processors.
    const char* at = static_cast<const char*>(baseLines_);
    for (std::size_t offset = 0; offset < baseBytes_; offset += 64) {
        __builtin_prefetch(at + offset);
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
    // The index alone does not prove the span current, since rotations can be edited in place, so
    // the values are compared too. With keys half a second apart at 60 frames a second, the angle
    // is worked out once in about 30 frames.
    if (bound.spanAt != spot.index || !bound.span.spans(from, to)) {
        bound.span = RotationSpan(from, to);
        bound.spanAt = static_cast<std::uint32_t>(spot.index);
    }
    return interpolateKeys(keys[spot.index], keys[spot.index + 1], spot.f, bound.span, time);
}

void Animator::pose(std::vector<Bound>& bound, float time, std::optional<float> blendWeight) {
    prefetchAll(bound);
    for (std::size_t i = 0; i < bound.size(); ++i) {
        Bound& each = bound[i];
        // The raw transform pointer must not be touched once its object is gone, so this test
        // comes before any use of it.
        if (!each.target.get()) {
            continue;
        }
        const AnimationKey key = sample(each, time);
        Transform& pose = *each.pose;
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
        // Blends from the limb's present pose, so the order of the layers matters. At weight 0.25,
        // a position of 0 and a key of 4 give 1; a second layer then starts from that 1.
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
    // States are tried in order and the first true one wins, so earlier states take priority.
    const std::string* chosen = &m_baseClip;
    for (const AnimatorState& state : m_states) {
        if (getBool(state.whileBool)) {
            chosen = &state.clip;
            break;
        }
    }
    // Compares clip names, not states: moving between two states that name the same clip does not
    // restart it.
    if (*chosen != currentClip_) {
        currentClip_ = *chosen;
        baseTime_ = 0.0f;
        baseFound_ = false;
    }
    // The clip found last stays while it keeps its name and its tracks.
    if (!baseFound_ || (base_ && (base_->name != currentClip_ || !baseBound_->madeFrom(*base_)))) {
        base_ = findClip(currentClip_);
        baseBound_ = base_ ? &bind(*base_) : nullptr;
        // Set even when no clip was found, so a missing name is not searched for again every
        // frame.
        baseFound_ = true;
        baseLines_ = baseBound_ ? baseBound_->bound.data() : nullptr;
        baseBytes_ = baseBound_ ? baseBound_->bound.size() * sizeof(Bound) : 0;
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
