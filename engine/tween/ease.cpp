// The easing curves, written from their formulas, and their names.
#include "engine/tween/ease.h"

#include "engine/content/field_codec.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace engine::tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Named {
    std::string_view name;
    Ease ease;
};

constexpr std::array<Named, 31> kNames{{
    {"Linear", Ease::Linear},           {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},   {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},       {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo},           {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},     {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},         {"InOutCirc", Ease::InOutCirc},
    {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
    {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
}};

constexpr std::array<Ease, kNames.size()> kEases = [] {
    std::array<Ease, kNames.size()> eases{};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        eases[i] = kNames[i].ease;
    }
    return eases;
}();

// Content reads configured easings by name.
const bool registered = [] {
    std::vector<std::pair<std::string, int>> names;
    for (const Named& each : kNames) {
        names.emplace_back(std::string(each.name), static_cast<int>(each.ease));
    }
    registerEnumNames(typeid(Ease), "Ease", std::move(names));
    return true;
}();

// The shape families: each In curve; Out and InOut derive from it.
enum class Shape { Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };

// Overshoot of the Back curves (about 10 % past the end), and the wider one of InOutBack
// (each half is squeezed into half the time, so it needs more to look the same).
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float outBounce(float t) {
    // Four parabolic hops, each lower than the one before.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float in(Shape shape, float t) {
    switch (shape) {
        case Shape::Sine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Shape::Quad:
            return t * t;
        case Shape::Cubic:
            return t * t * t;
        case Shape::Quart:
            return t * t * t * t;
        case Shape::Quint:
            return t * t * t * t * t;
        case Shape::Expo:
            return std::exp2(10.0f * t - 10.0f);
        case Shape::Circ:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Shape::Back:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Shape::Elastic:
            return -std::exp2(10.0f * t - 10.0f) *
                   std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
        case Shape::Bounce:
            return 1.0f - outBounce(1.0f - t);
    }
    return t;
}

// InOut curves whose halves are not simply the In curve scaled (they keep a continuous
// overshoot or oscillation across the middle); the others are In on the first half and
// its mirror on the second.
float inOut(Shape shape, float t) {
    switch (shape) {
        case Shape::Back: {
            const float u = 2.0f * t;
            if (t < 0.5f) {
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            }
            const float v = u - 2.0f;
            return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
        }
        case Shape::Elastic: {
            const float wave = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
            if (t < 0.5f) {
                return -std::exp2(20.0f * t - 10.0f) * wave / 2.0f;
            }
            return std::exp2(-20.0f * t + 10.0f) * wave / 2.0f + 1.0f;
        }
        default:
            return t < 0.5f ? in(shape, 2.0f * t) / 2.0f : 1.0f - in(shape, 2.0f - 2.0f * t) / 2.0f;
    }
}

}  // namespace

float evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) {
        return 0.0f;  // NaN lands here too
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    if (ease == Ease::Linear) {
        return t;
    }
    // Past Linear the enumeration runs In, Out, InOut for each shape in order.
    const int index = static_cast<int>(ease) - static_cast<int>(Ease::InSine);
    const auto shape = static_cast<Shape>(index / 3);
    switch (index % 3) {
        case 0:
            return in(shape, t);
        case 1:
            return 1.0f - in(shape, 1.0f - t);
        default:
            return inOut(shape, t);
    }
}

std::optional<Ease> parseEase(std::string_view name) {
    for (const Named& each : kNames) {
        if (each.name == name) {
            return each.ease;
        }
    }
    return std::nullopt;
}

std::string_view easeName(Ease ease) {
    for (const Named& each : kNames) {
        if (each.ease == ease) {
            return each.name;
        }
    }
    return "?";
}

std::span<const Ease> allEases() {
    return kEases;
}

}  // namespace engine::tween
