/*
 * Drives panel tests with a clock stepped by hand and keeps a journal of what happens. The
 * constructor stops game time, runs one frame and then takes the real time as origin, so journal
 * entries and now() count from there. makePanel builds a screen whose button and four notification
 * lists call Note on the one recorder component, which writes into the fixture's journal; the
 * recorder must therefore exist first. runUntil moves time on in whole frames.
 */
#include "tests/framework/panel_fixture.h"

#include "engine/content/registration.h"
#include "engine/ui/image.h"
#include "framework/audio/audio_player.h"
#include "tests/audio/audio_fixture.h"

#include <cmath>

namespace testing_support {
namespace {

const auto registered =
    engine::registerComponent<PanelJournal>("PanelJournal").operation("Note", &PanelJournal::Note);

}  // namespace

bool operator==(const Entry& a, const Entry& b) {
    // Times are sums of 0.05 s steps, which doubles do not hold exactly, so they are compared with
    // a small margin.
    return std::abs(a.at - b.at) < 1e-6 && a.what == b.what;
}

std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << fmt::format("{:.2f} {}", entry.at, entry.what);
}

void PanelJournal::Note(const std::string& what) {
    journal->push_back({runtime().clock().realTime() - origin, what});
}

PanelTest::PanelTest() {
    manualTime(*runtime).setStep(kFrame);
    runtime->clock().setGameSpeed(0.0f);
    runtime->runFrame();  // the clock's first frame, before any panel
    recorder = &root->addComponent<PanelJournal>();
    recorder->journal = &journal;
    recorder->origin = runtime->clock().realTime();
}

void PanelTest::runUntil(double seconds) {
    // The margin keeps rounding from adding a frame: if five frames add up to a hair under 0.25,
    // runUntil(0.25) must still stop there.
    while (now() < seconds - 1e-6) {
        runtime->runFrame();
    }
}

void PanelTest::addAudioPlayer() {
    engine::SceneObject& audio = runtime->createObject("Audio");
    auto& player = audio.addComponent<torvin::audio::AudioPlayer>();
    for (int i = 0; i < 8; ++i) {
        effects_.push_back(
            &runtime->createObject("SFX", &audio).addComponent<engine::AudioSource>());
        player.sfxAudioSourcePool.emplace_back(effects_.back());
    }
    // clickPitches counts only the sources still playing, so the clip has to outlast the test.
    player.buttonClip = clipOf(600.0);
}

std::vector<float> PanelTest::clickPitches() const {
    std::vector<float> pitches;
    for (const engine::AudioSource* source : effects_) {
        if (source->isPlaying()) {
            pitches.push_back(source->m_pitch);
        }
    }
    return pitches;
}

TestPanel PanelTest::makePanel(const std::string& name, engine::SceneObject* parent) {
    TestPanel made;
    made.screen = &element(name, parent, {0, 0}, {1080, 1920});
    made.panel = &made.screen->addComponent<TweeningCanvas>();
    made.panel->key = name;
    engine::SceneObject& content = element("Content", made.screen, {0, 0}, {1080, 1920});
    made.content = &content.addComponent<engine::GroupControl>();
    engine::SceneObject& inner = element("Inner", &content, {140, 560}, {800, 800});
    made.inner = &inner.addComponent<engine::GroupControl>();
    made.innerRect = inner.component<engine::LayoutRect>();
    // The button's centre is 140 + 300 + 100 = 540 across and 560 + 300 + 100 = 960 down, the
    // point tapMiddle taps. Moving or resizing the button or its group needs a matching change
    // there.
    engine::SceneObject& button = imageElement("Button", &inner, {300, 300}, {200, 200});
    made.button = &button.addComponent<engine::Button>();
    made.button->m_onClick.push_back({&recorder->object(), "Note", name + " clicked"});
    made.panel->contentGroup = made.content;
    made.panel->animatingGroup = made.inner;
    const auto bind = [&](std::vector<engine::OperationCall>& list, const char* what) {
        list.push_back({&recorder->object(), "Note", name + " " + what});
    };
    bind(made.panel->openBeganEvent, "openBegan");
    bind(made.panel->openEndedEvent, "openEnded");
    bind(made.panel->closeBeganEvent, "closeBegan");
    bind(made.panel->closeEndedEvent, "closeEnded");
    return made;
}

}  // namespace testing_support
