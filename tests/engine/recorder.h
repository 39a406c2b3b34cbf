// A component that writes every life-cycle call it gets into a shared journal.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

using Journal = std::vector<std::string>;

// Turns each life-cycle call into a "tag:call" entry, so several recorders sharing one journal
// show their order relative to each other. Three of the hooks also run an action set by the test,
// after their own note, which lets a test change the scene from inside a callback.
class Recorder : public engine::Component {
public:
    // Only the address of the journal is kept. It must outlive the recorder, whose last note comes
    // from onDestroyed.
    Recorder(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}

    void onCreated() override {
        note("created");
        run(whenCreated);
    }
    void onEnabled() override { note("enabled"); }
    void onFirstActive() override {
        note("first");
        run(whenFirstActive);
    }
    void onFrame() override {
        if (recordFrames) {
            note("frame");
        }
        // Runs even when recordFrames is off; the flag silences notes, not actions.
        run(whenFrame);
    }
    void onPhysicsStep() override {
        if (recordFrames) {
            note("step");
        }
    }
    void onLateFrame() override {
        if (recordFrames) {
            note("late");
        }
    }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }

    bool recordFrames = false;
    std::function<void(Recorder&)> whenCreated;
    std::function<void(Recorder&)> whenFirstActive;
    std::function<void(Recorder&)> whenFrame;

private:
    void note(const char* what) { journal_->push_back(tag_ + ":" + what); }
    // The action is moved out and its member cleared before the call, so it runs once. It may also
    // set the same member anew: that action is kept for the next such hook and does not overwrite
    // the function now running.
    void run(std::function<void(Recorder&)>& action) {
        if (action) {
            auto once = std::move(action);
            action = nullptr;
            once(*this);
        }
    }

    Journal* journal_;
    std::string tag_;
};

}  // namespace testing_support
