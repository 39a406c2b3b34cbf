// Tweens: animate any value of any target through a getter and a setter.
//
//   // the content's alpha from 0 to 1 in 0.25 s, on real time, with the default easing
//   tween::to(group, [&] { return group.alpha(); }, [&](float a) { group.setAlpha(a); },
//             1.0f, 0.25f)
//       .from(0.0f)
//       .realTime()
//       .onStart([&] { group.setInteractable(false); })
//       .onComplete([&] { group.setInteractable(true); });
//
// Values are floats and 2D, 3D or 4D vectors. A rotation is tweened as Euler angles in
// degrees and applied through a quaternion setter, so its change is taken literally: a turn
// of 1845 degrees turns five times and then 45 degrees, where a quaternion blend would take
// the shortest way. A colour's alpha is tweened alone, the other channels kept.
//
// The target (a scene object or component) owns the tween: once its destruction is asked
// the tween is dead. Whatever the getter and the setter touch must live at least as long
// as that target. See tween_system.h for the timing and the order of the callbacks.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_system.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine::tween {

// What a tween is tied to: the object or component whose destruction ends it, and the
// object it belongs to (named in the log), both held by handle.
class TweenTarget {
public:
    TweenTarget(SceneObject& object) : owner_(&object), object_(&object) {}
    TweenTarget(Component& component) : owner_(&component), object_(&component.object()) {}
    TweenTarget(Transform& transform) : TweenTarget(transform.object()) {}

    const Handle<Trackable>& owner() const { return owner_; }
    const Handle<SceneObject>& object() const { return object_; }
    // Both still alive: the owner's destruction was not asked, nor its object's.
    bool alive() const { return owner_ && object_; }

private:
    Handle<Trackable> owner_;
    Handle<SceneObject> object_;
};

// A value a tween can move: start + change * progress.
template <class V>
concept Tweenable = requires(V a, V b, float f) {
    { a + b } -> std::convertible_to<V>;
    { a - b } -> std::convertible_to<V>;
    { a* f } -> std::convertible_to<V>;
};

template <Tweenable V>
struct ValueTween final : Tween {
    ValueTween(std::function<V()> get, std::function<void(const V&)> set, const V& target)
        : getter(std::move(get)), setter(std::move(set)), end(target) {}

    void readStart() override {
        if (!hasFrom) {
            start = getter();
        }
        change = relative ? end : end - start;
    }
    void apply(float progress) override { setter(start + change * progress); }

    std::function<V()> getter;
    std::function<void(const V&)> setter;
    V end;
    V start{};
    V change{};
    bool hasFrom = false;
};

// What the creating forms answer: a handle that also knows the value type, for `from`.
template <Tweenable V>
class TweenBuilder : public TweenHandle {
public:
    TweenBuilder() = default;
    explicit TweenBuilder(TweenHandle handle) : TweenHandle(handle) {}

    // The tween starts from `value` rather than from what the getter reads at its start;
    // the target is set to it at once, so it shows the start while the delay runs.
    TweenBuilder& from(const V& value) {
        if (auto* tween = dynamic_cast<ValueTween<V>*>(find()); tween && !tween->started) {
            tween->start = value;
            tween->hasFrom = true;
            tween->setter(value);
        }
        return *this;
    }

    // The settings of TweenHandle, kept chainable with `from`.
    TweenBuilder& delay(float seconds) { return again(TweenHandle::delay(seconds)); }
    TweenBuilder& ease(Ease curve) { return again(TweenHandle::ease(curve)); }
    TweenBuilder& ease(std::string_view name) { return again(TweenHandle::ease(name)); }
    TweenBuilder& loops(int count, LoopType type = LoopType::Restart) {
        return again(TweenHandle::loops(count, type));
    }
    TweenBuilder& realTime(bool real = true) { return again(TweenHandle::realTime(real)); }
    TweenBuilder& relative(bool isRelative = true) {
        return again(TweenHandle::relative(isRelative));
    }
    TweenBuilder& onStart(std::function<void()> callback) {
        return again(TweenHandle::onStart(std::move(callback)));
    }
    TweenBuilder& onComplete(std::function<void()> callback) {
        return again(TweenHandle::onComplete(std::move(callback)));
    }

private:
    TweenBuilder& again(TweenHandle&) { return *this; }
};

// Starts a tween of the value that `getter` reads and `setter` writes, towards `end` over
// `duration` seconds (negative counts as 0).
template <class Getter, class Setter>
auto to(TweenTarget target, Getter getter, Setter setter,
        const std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>>& end,
        float duration) {
    using V = std::decay_t<std::invoke_result_t<Getter&>>;
    static_assert(Tweenable<V>, "a tween moves floats and vectors");
    if (!target.alive()) {
        return TweenBuilder<V>();  // the target is being destroyed: nothing to animate
    }
    auto tween = std::make_unique<ValueTween<V>>(std::move(getter), std::move(setter), end);
    tween->owner = target.owner();
    tween->object = target.object();
    tween->duration = duration > 0.0f ? duration : 0.0f;  // NaN counts as 0 too
    TweenSystem& system = target.object()->runtime().template system<TweenSystem>();
    return TweenBuilder<V>(system.add(std::move(tween)));
}

// Starts a rotation: Euler angles in degrees (applied Z, then X, then Y, as the transform
// reads them) from what `getEulerDegrees` reads to `endEulerDegrees`, each step written
// through `setRotation` as a quaternion.
TweenBuilder<glm::vec3> rotateTo(TweenTarget target, std::function<glm::vec3()> getEulerDegrees,
                                 std::function<void(const glm::quat&)> setRotation,
                                 const glm::vec3& endEulerDegrees, float duration);

// Starts a fade of a colour's alpha to `endAlpha`, its red, green and blue kept as they
// are at each step.
TweenBuilder<float> fadeTo(TweenTarget target, std::function<Color()> getColor,
                           std::function<void(const Color&)> setColor, float endAlpha,
                           float duration);

}  // namespace engine::tween
