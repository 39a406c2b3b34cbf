// The animator: named bool and float parameters, and limbs posed from small authored clips.
//
// While enabled, the animator poses the objects below it once per frame (late, after the
// game's frame callbacks have set the parameters):
//   1. the base clip: the clip of the first state whose bool parameter is true, or
//      `m_baseClip` when none is (idle, aiming, ...);
//   2. each blend layer: its clip blended over the result by the value of its float
//      parameter, 0 (not at all) to 1 (fully) (a hit reaction driven by "HitAnimationBlend").
// A clip's tracks name objects by their path below the animator's object and give keyed
// local rotations (and optionally positions and scales), interpolated linearly (rotations
// spherically);
// objects no track names are left alone. Disabled, the animator leaves the limbs where they
// are, so a ragdoll's physics can take them over.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

struct AnimationKey {
    float time = 0.0f;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const AnimationKey&) const = default;
};

struct AnimationTrack {
    std::string path;  // below the animator's object, e.g. "Torso/UpperArmL"
    bool animatePosition = false;
    bool animateScale = false;       // interface elements pop in and out this way
    std::vector<AnimationKey> keys;  // in time order
    bool operator==(const AnimationTrack&) const = default;
};

// Spherical interpolation between two rotations with what depends only on the two worked out
// once (the nearer of `to` and its opposite, the angle between them and its sine), so that a
// clip sampled between the same two keys frame after frame pays for the angle once. `at(f)`
// is exactly `glm::slerp(from, to, f)`.
struct RotationSpan {
    RotationSpan() = default;
    RotationSpan(const glm::quat& from, const glm::quat& to);
    glm::quat at(float f) const;

    // Whether this is the span from `a` to `b`.
    bool spans(const glm::quat& a, const glm::quat& b) const {
        return from == a && to == (negated ? -b : b);
    }

    glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};
    float angle = 0.0f;
    float sinAngle = 0.0f;
    bool linear = true;    // too close for the sine: interpolated linearly
    bool negated = false;  // `to` is the opposite of the rotation it was made to
};

struct AnimationClip {
    std::string name;
    float duration = 1.0f;
    bool loop = true;
    std::vector<AnimationTrack> tracks;
    bool operator==(const AnimationClip&) const = default;
};

class FieldCodec;

// An animator's clips. Every animator read from content with the same clips shares one copy
// of them (a level's hundred enemies copy one template, and their animators all read the
// same keys each frame instead of a hundred copies of them); clips set from code are the
// animator's own. `edit()` hands out clips to change in place, copying shared ones first,
// so a change never reaches another animator.
class AnimationClips {
public:
    AnimationClips() = default;
    explicit AnimationClips(std::vector<AnimationClip> clips);
    // `animator.m_clips = {clip, ...}`: clips of the animator's own.
    AnimationClips& operator=(std::vector<AnimationClip> clips);

    // Clips equal to `clips` that content read before, if any are still in use; otherwise
    // these, to be shared from now on.
    static AnimationClips shared(std::vector<AnimationClip> clips);

    const AnimationClip* data() const { return clips_ ? clips_->data() : nullptr; }
    std::size_t size() const { return clips_ ? clips_->size() : 0; }
    const AnimationClip& operator[](std::size_t index) const { return (*clips_)[index]; }
    const AnimationClip* begin() const { return data(); }
    const AnimationClip* end() const { return data() + size(); }
    const std::vector<AnimationClip>& list() const;

    // This animator's own clips, to change (a shared list is copied first).
    std::vector<AnimationClip>& edit();

    // How content reads and writes a field of this type (see codecFor).
    static const FieldCodec& contentCodec();

private:
    std::shared_ptr<std::vector<AnimationClip>> clips_;
    bool shared_ = false;  // in the table of shared clips: never changed in place
};

// A state of the base layer: its clip plays while its bool parameter is true.
struct AnimatorState {
    std::string clip;
    std::string whileBool;
};

// A layer blended over the base by a float parameter.
struct AnimatorBlend {
    std::string clip;
    std::string weightFloat;
};

class Animator : public Component {
public:
    AnimationClips m_clips;
    std::string m_baseClip;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorBlend> m_blends;
    float m_speed = 1.0f;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    // The clip the base layer plays now, or "" when none.
    const std::string& currentClip() const { return currentClip_; }
    // Poses the limbs for the current parameters at once (the late-frame update does this).
    void evaluate();

    void onEnabled() override;
    void onLateFrame() override;
    void onComingUp() const override;

private:
    struct Bound {
        Handle<SceneObject> target;
        // The target's transform: read only while the target lives.
        Transform* pose = nullptr;
        const AnimationTrack* track = nullptr;
        // The keys sampled last (between `spanAt` and the next) and their rotation span, kept
        // while those two keys' rotations are the ones it was made from.
        std::uint32_t spanAt = kNoSpan;
        RotationSpan span;
    };
    static constexpr std::uint32_t kNoSpan = ~std::uint32_t(0);
    // A clip's tracks bound to their objects, with the tracks they were bound from (their
    // storage and count: other ones are bound anew).
    struct Binding {
        const AnimationTrack* tracks = nullptr;
        std::size_t count = 0;
        std::vector<Bound> bound;
        bool madeFrom(const AnimationClip& clip) const {
            return tracks == clip.tracks.data() && count == clip.tracks.size();
        }
    };
    const AnimationClip* findClip(std::string_view name) const;
    Binding& bind(const AnimationClip& clip);
    // Forgets the bindings (and the base clip found) when the clips were replaced (moved in
    // memory, or another count).
    void checkClips();
    static AnimationKey sample(Bound& bound, float time);
    static void prefetchAll(const std::vector<Bound>& bound);
    // Poses the bound limbs from a clip at `time`: the clip's pose itself, or blended over
    // their pose by `blendWeight` (0 to 1).
    static void pose(std::vector<Bound>& bound, float time, std::optional<float> blendWeight);

    // Read every frame, together after the fields: the clips the bindings were made for
    // (their storage and count), the current clip's bound limbs once looked up (none: no
    // clip of that name), and where those lie (only ever asked for ahead, see onComingUp).
    const AnimationClip* boundClips_ = nullptr;
    std::size_t boundClipCount_ = 0;
    bool baseFound_ = false;
    const AnimationClip* base_ = nullptr;
    Binding* baseBound_ = nullptr;
    const void* baseLines_ = nullptr;
    std::size_t baseBytes_ = 0;
    std::string currentClip_;
    float baseTime_ = 0.0f;
    std::map<std::string, float, std::less<>> blendTimes_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<const AnimationClip*, Binding> bindings_;
};

// Samples one track at a time (clamped to its keys).
AnimationKey sampleTrack(const AnimationTrack& track, float time);

// Where a time falls on a track with keys: on key `index` (before the first, after the last,
// or a track of one key), or between keys `index` and `index + 1`, the fraction `f` of the way.
struct KeySpot {
    std::size_t index = 0;
    float f = 0.0f;
    bool between = false;
};
KeySpot locateKey(const AnimationTrack& track, float time);
// The key between `a` and `b` at the fraction `f`, its rotation from `span` (a's to b's).
AnimationKey interpolateKeys(const AnimationKey& a, const AnimationKey& b, float f,
                             const RotationSpan& span, float time);

}  // namespace engine
