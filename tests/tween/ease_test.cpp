// Easing curves: end points and known values as a table, and reading easings by name.
#include "engine/tween/ease.h"
#include "engine/content/field_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::tween::Ease;

// The standard curves at a quarter, a half and three quarters of the way, worked out from
// their published formulas.
struct EaseRow {
    Ease ease;
    // The curve's values at t = 0.25, 0.5 and 0.75, in that order; the test derives t from the
    // index.
    float at[3];
};

// The rows of a family check one another: an Out value at t is one minus the In value at 1 - t,
// and an InOut curve passes through 0.5 half way. OutCubic at 0.25 is 1 - 0.421875 = 0.578125, for
// example. Back and Elastic leave the range 0..1 on the way, so a value such as 1.0876975 is no
// slip. A new easing needs a row here, or the count at the end of the test fails.
const EaseRow kCurves[] = {
    {Ease::Linear, {0.2500000f, 0.5000000f, 0.7500000f}},
    {Ease::InSine, {0.0761205f, 0.2928932f, 0.6173166f}},
    {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
    {Ease::InOutSine, {0.1464466f, 0.5000000f, 0.8535534f}},
    {Ease::InQuad, {0.0625000f, 0.2500000f, 0.5625000f}},
    {Ease::OutQuad, {0.4375000f, 0.7500000f, 0.9375000f}},
    {Ease::InOutQuad, {0.1250000f, 0.5000000f, 0.8750000f}},
    {Ease::InCubic, {0.0156250f, 0.1250000f, 0.4218750f}},
    {Ease::OutCubic, {0.5781250f, 0.8750000f, 0.9843750f}},
    {Ease::InOutCubic, {0.0625000f, 0.5000000f, 0.9375000f}},
    {Ease::InQuart, {0.0039062f, 0.0625000f, 0.3164062f}},
    {Ease::OutQuart, {0.6835938f, 0.9375000f, 0.9960938f}},
    {Ease::InOutQuart, {0.0312500f, 0.5000000f, 0.9687500f}},
    {Ease::InQuint, {0.0009766f, 0.0312500f, 0.2373047f}},
    {Ease::OutQuint, {0.7626953f, 0.9687500f, 0.9990234f}},
    {Ease::InOutQuint, {0.0156250f, 0.5000000f, 0.9843750f}},
    {Ease::InExpo, {0.0055243f, 0.0312500f, 0.1767767f}},
    {Ease::OutExpo, {0.8232233f, 0.9687500f, 0.9944757f}},
    {Ease::InOutExpo, {0.0156250f, 0.5000000f, 0.9843750f}},
    {Ease::InCirc, {0.0317542f, 0.1339746f, 0.3385622f}},
    {Ease::OutCirc, {0.6614378f, 0.8660254f, 0.9682458f}},
    {Ease::InOutCirc, {0.0669873f, 0.5000000f, 0.9330127f}},
    {Ease::InBack, {-0.0641366f, -0.0876975f, 0.1825903f}},
    {Ease::OutBack, {0.8174097f, 1.0876975f, 1.0641366f}},
    {Ease::InOutBack, {-0.0996818f, 0.5000000f, 1.0996818f}},
    {Ease::InElastic, {-0.0055243f, -0.0156250f, 0.0883883f}},
    {Ease::OutElastic, {0.9116117f, 1.0156250f, 1.0055243f}},
    {Ease::InOutElastic, {0.0119694f, 0.5000000f, 0.9880306f}},
    {Ease::InBounce, {0.0273438f, 0.2343750f, 0.5273438f}},
    {Ease::OutBounce, {0.4726562f, 0.7656250f, 0.9726562f}},
    {Ease::InOutBounce, {0.1171875f, 0.5000000f, 0.8828125f}},
};

TEST(EaseCurves, MeetTheirEndPointsExactlyAndPassThroughTheirKnownValues) {
    // A set, so that a curve listed twice counts once and can't make up for a missing one.
    std::set<Ease> covered;
    for (const EaseRow& row : kCurves) {
        const std::string name(engine::tween::easeName(row.ease));
        covered.insert(row.ease);
        // Compared exactly because the ends need more than the formula: the one that fits the
        // InExpo row, 2^(10t - 10), would give about 0.00098 at t = 0 instead of 0.
        EXPECT_EQ(engine::tween::evaluate(row.ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(engine::tween::evaluate(row.ease, 1.0f), 1.0f) << name;
        // Outside 0..1 the curve holds its end points (a tween never eases past them).
        EXPECT_EQ(engine::tween::evaluate(row.ease, -0.5f), 0.0f) << name;
        EXPECT_EQ(engine::tween::evaluate(row.ease, 1.5f), 1.0f) << name;
        for (int i = 0; i < 3; ++i) {
            // Gives 0.25, 0.5 and 0.75, which floats hold exactly; the tolerance below is for the
            // table's seven decimals and for rounding inside the curves.
            const float t = 0.25f * static_cast<float>(i + 1);
            EXPECT_NEAR(engine::tween::evaluate(row.ease, t), row.at[i], 2e-6f)
                << name << " at " << t;
        }
    }
    EXPECT_EQ(covered.size(), engine::tween::allEases().size()) << "every easing has a row";
}

TEST(EaseCurves, TheDefaultIsOutQuad) {
    EXPECT_EQ(engine::tween::kDefaultEase, Ease::OutQuad);
}

// What a configured field needs of the loader while it reads an easing.
struct RecordingContext : engine::FieldReadContext {
    // Kept in the order reported, so the test can check both how many errors came and their
    // wording.
    std::vector<std::string> errors;
    void error(std::string message) override { errors.push_back(std::move(message)); }
    void push(std::string_view) override {}
    void push(std::size_t) override {}
    void pop() override {}
    void resolveLater(const engine::Json&, std::function<bool(engine::SceneObject&)>,
                      std::string) override {}
    // Reading an easing needs no asset, so there is nothing to hand back.
    std::shared_ptr<const void> loadAsset(std::string_view, std::type_index) override {
        return nullptr;
    }
};

TEST(EaseNames, EveryNameReadsBackAndUnknownNamesAreRefused) {
    for (const Ease ease : engine::tween::allEases()) {
        EXPECT_EQ(engine::tween::parseEase(engine::tween::easeName(ease)), ease);
    }
    // Matching is exact: a different case or a trailing blank is enough to refuse a name.
    for (const char* unknown : {"", "outBack", "OutBack ", "Wobble"}) {
        EXPECT_FALSE(engine::tween::parseEase(unknown).has_value()) << '"' << unknown << '"';
    }

    // Content names easings the same way, and a wrong name is refused with the choices.
    const engine::FieldCodec& codec = engine::codecFor<Ease>();
    RecordingContext context;
    // Starts on a value other than the one read, so that a successful read shows.
    Ease read = Ease::Linear;
    EXPECT_TRUE(codec.read("InOutElastic", &read, context));
    EXPECT_EQ(read, Ease::InOutElastic);
    EXPECT_FALSE(codec.read("Wobble", &read, context));
    EXPECT_EQ(read, Ease::InOutElastic) << "a refused name changes nothing";
    // Fatal on a wrong count, since the next lines index the first error; a count of one also
    // shows that the successful read reported none.
    ASSERT_EQ(context.errors.size(), 1u);
    EXPECT_THAT(context.errors[0], testing::HasSubstr("\"Wobble\" is not a value of Ease"));
    EXPECT_THAT(context.errors[0], testing::HasSubstr("OutBack"));
}

}  // namespace
