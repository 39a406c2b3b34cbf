// Screens on a canvas whose frames last 0.05 s of real time while the game stands still
// (game speed 0): panels must run on real time alone. A journal notes, with the real time,
// what the panels raise and call back.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "framework/ui/tweening_canvas.h"
#include "tests/ui/ui_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

using torvin::ui::TweeningCanvas;

// What happened and when, in seconds of real time since the fixture began.
struct Entry {
    double at;
    std::string what;
};
bool operator==(const Entry& a, const Entry& b);
std::ostream& operator<<(std::ostream& out, const Entry& entry);

// Writes its argument into the journal: the target of the panels' notification lists.
class PanelJournal : public engine::Component {
public:
    std::vector<Entry>* journal = nullptr;
    double origin = 0.0;
    void Note(const std::string& what);
};

// A panel as screens lay it out: the screen object with the TweeningCanvas, its content
// group below it filling the screen, the animating group inside, and a button in that.
struct TestPanel {
    engine::SceneObject* screen = nullptr;
    TweeningCanvas* panel = nullptr;
    engine::GroupControl* content = nullptr;
    engine::GroupControl* inner = nullptr;
    engine::LayoutRect* innerRect = nullptr;
    engine::Button* button = nullptr;
};

class PanelTest : public UiTest {
protected:
    static constexpr double kFrame = 0.05;
    std::vector<Entry> journal;
    PanelJournal* recorder = nullptr;

    PanelTest();

    double now() const { return runtime->clock().realTime() - recorder->origin; }
    // Notes `what` in the journal, now.
    void note(const std::string& what) { recorder->Note(what); }
    // A callback that notes `what` when it runs.
    TweeningCanvas::Callback noting(std::string what) {
        return [this, what = std::move(what)] { note(what); };
    }
    // Runs frames until `seconds` of real time have passed since the fixture began.
    void runUntil(double seconds);

    // A panel named `name` under `parent` (the canvas when none) whose notification lists
    // note "<name> openBegan" and so on. Its button sits in the middle of the screen.
    TestPanel makePanel(const std::string& name, engine::SceneObject* parent = nullptr);
    // A tap in the middle of the screen, where every test panel has its button.
    void tapMiddle() { tap({540.0f, 960.0f}); }

    // An audio player whose effects play on a pool of sources, long enough to stay playing
    // through a test.
    void addAudioPlayer();
    // The pitches of the clicks played so far, in the order they were played.
    std::vector<float> clickPitches() const;

private:
    std::vector<engine::AudioSource*> effects_;
};

}  // namespace testing_support
