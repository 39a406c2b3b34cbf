// Systems run in the one documented order in every stage, whatever order they were made in.
#include "engine/audio/audio_system.h"
#include "engine/content/asset_cache.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/preferences.h"
#include "engine/platform/web_service.h"
#include "engine/render/render_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::SystemRank;
using testing::ElementsAre;

std::vector<std::string>* journal = nullptr;

// A system that writes each stage it is called in, under its number, and takes the place
// of an engine system in the order.
template <int N, SystemRank R>
class Probe : public engine::System {
public:
    explicit Probe(engine::Runtime&) {}
    void onInput() override {
        note("input");
        if (auto once = std::exchange(duringInput, nullptr)) {
            once();
        }
    }
    void onPhysicsStep() override { note("step"); }
    void onLateWork() override { note("late"); }
    void onDraw() override { note("draw"); }
    void onTeardown() override { note("teardown"); }

    std::function<void()> duringInput;

private:
    void note(const char* stage) { journal->push_back(std::to_string(N) + ":" + stage); }
};

using TweensProbe = Probe<1, SystemRank::Tweens>;
using AudioProbe = Probe<2, SystemRank::Audio>;
using RenderProbe = Probe<3, SystemRank::Render>;
using InputProbe = Probe<4, SystemRank::Input>;

}  // namespace

template <int N, SystemRank R>
struct engine::SystemOrder<Probe<N, R>> {
    static constexpr SystemRank rank = R;
};

namespace {

class SystemOrderTest : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.02);

    SystemOrderTest() { journal = &lines; }
    ~SystemOrderTest() override {
        runtime.reset();  // its teardown still writes
        journal = nullptr;
    }
};

TEST_F(SystemOrderTest, EveryStageCallsTheSystemsByRankNotByCreation) {
    runtime->system<InputProbe>();
    runtime->system<RenderProbe>();
    runtime->system<AudioProbe>();
    runtime->system<TweensProbe>();
    runtime->runFrame();  // one physics step
    EXPECT_THAT(lines, ElementsAre("1:input", "2:input", "3:input", "4:input", "1:step", "2:step",
                                   "3:step", "4:step", "1:late", "2:late", "3:late", "4:late",
                                   "1:draw", "2:draw", "3:draw", "4:draw"));
    lines.clear();
    runtime.reset();
    EXPECT_THAT(lines, ElementsAre("1:teardown", "2:teardown", "3:teardown", "4:teardown"));
}

TEST_F(SystemOrderTest, ASystemMadeDuringAStageJoinsItOnlyWhenItsTurnIsStillToCome) {
    auto& render = runtime->system<RenderProbe>();
    render.duringInput = [this] {
        runtime->system<InputProbe>();  // after the renderer: called in this input stage
        runtime->system<AudioProbe>();  // before it: from the next stage on
    };
    runtime->runFrame();
    EXPECT_THAT(lines, ElementsAre("3:input", "4:input", "2:step", "3:step", "4:step", "2:late",
                                   "3:late", "4:late", "2:draw", "3:draw", "4:draw"));
}

TEST_F(SystemOrderTest, EngineSystemsTakeTheirDocumentedPlaces) {
    runtime->system<engine::UiSystem>();  // makes the screen too
    runtime->system<engine::EventSystem>();
    runtime->system<engine::WebService>();
    runtime->system<engine::InputSystem>();
    runtime->system<engine::RenderSystem>();  // never attached to a window: draws nothing
    // (it makes the render targets' pool, which shares its rank and goes first)
    runtime->system<engine::AudioSystem>();
    runtime->system<engine::tween::TweenSystem>();
    runtime->system<engine::PhysicsWorld>();
    runtime->system<engine::FontLibrary>();
    runtime->system<engine::DeviceFacts>();
    runtime->system<engine::Preferences>();
    runtime->system<engine::AssetCache>();
    EXPECT_THAT(
        runtime->systemOrder(),
        ElementsAre(SystemRank::Content, SystemRank::Preferences, SystemRank::Device,
                    SystemRank::Fonts, SystemRank::Physics, SystemRank::Tweens, SystemRank::Audio,
                    SystemRank::Screen, SystemRank::Render, SystemRank::Render, SystemRank::Input,
                    SystemRank::Web, SystemRank::Events, SystemRank::Interface));
}

}  // namespace
