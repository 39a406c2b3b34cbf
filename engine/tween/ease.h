// Easing curves: how a tween's progress through one loop maps to its value.
//
// Each curve takes the fraction of a loop that has passed, t from 0 to 1, and answers the
// fraction of the change to apply. Every curve answers exactly 0 at t <= 0 and exactly 1 at
// t >= 1, so a finished tween lands on its end value to the bit; in between, Back and
// Elastic overshoot below 0 or above 1 on purpose. The curves are the standard family: for
// each shape an In form (slow start), an Out form (slow end, In mirrored: 1 - In(1 - t))
// and an InOut form (In on the first half, Out on the second).
//
// Content names easings by these names ("Linear", "OutBack", ...): the enumeration is
// registered, so a configured field of type Ease reads by name, and an unknown name is
// refused with the list of known ones.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace engine::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The easing of a tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve's value at `t` (clamped to 0..1).
float evaluate(Ease ease, float t);

// The easing of that exact name ("OutBack"), or none.
std::optional<Ease> parseEase(std::string_view name);
std::string_view easeName(Ease ease);
// Every easing, in declaration order (for tables and checks).
std::span<const Ease> allEases();

}  // namespace engine::tween
