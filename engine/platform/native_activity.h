// The host application's native activity, reached by method name, and the way its messages
// come back to the game.
//
// On a phone the game runs inside a host application whose activity owns the ad networks,
// the analytics service and the package queries. The game calls it by method name with text
// and integer arguments; a query answers a bool. The activity answers with messages: a method
// name and one text, sent to a scene object by its name.
//
// Guarantees of the bridge (`runtime.system<NativeBridge>()`):
// - The activity is made once, on the bridge's first use, by RuntimeOptions::nativeActivity
//   (none given: the desktop host, desktop_activity.h); a factory that answers none leaves the
//   runtime without an activity, as a phone without its host would be.
// - `post` may be called from any thread (a host's callbacks come on its own threads). A
//   message is delivered on the main thread, in the input stage of the frame after the one it
//   was posted in (a message posted between frames: of the next frame), never inside the call
//   that posted it. Messages are delivered in the order they were posted; one posted while the
//   messages are being delivered waits for the next frame.
// - Delivery calls the operation of that name, with the text, on every live component of the
//   first object of that name that is active in the tree (the current scene first, then the
//   objects kept across loads) whose type declares it. A message that finds no such object, or
//   no component that takes it, is dropped with an error line that names it.
// - Teardown drops what is still queued and frees the activity, before any other system goes.
#pragma once

#include "engine/scene/runtime.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace engine {

// One argument of a native call: a text (a Java String) or an integer (a Java int).
using NativeArgument = std::variant<std::string, int>;
using NativeArguments = std::vector<NativeArgument>;

// `method("text", 2)`, for log lines.
std::string describeNativeCall(std::string_view method, const NativeArguments& arguments);

class NativeActivity {
public:
    virtual ~NativeActivity() = default;
    // A method that answers nothing.
    virtual void call(std::string_view method, const NativeArguments& arguments) = 0;
    // A method that answers a bool; none when the activity has no such method (the caller
    // then takes its default).
    virtual std::optional<bool> query(std::string_view method,
                                      const NativeArguments& arguments) = 0;
};

// A message from the activity to the game: `method(text)` on the object named `receiver`.
struct NativeMessage {
    std::string receiver;
    std::string method;
    std::string text;
};

class NativeBridge : public System {
public:
    explicit NativeBridge(Runtime& runtime);
    ~NativeBridge() override;

    Runtime& runtime() const { return *runtime_; }
    // The activity, or none.
    NativeActivity* activity() const { return activity_.get(); }

    // Queues a message for delivery in a later frame (see the top of this file). Any thread.
    void post(NativeMessage message);
    // Messages queued and not yet delivered.
    std::size_t pendingMessages() const;

    void onInput() override;
    void onTeardown() override;

private:
    void deliver(const NativeMessage& message);

    struct Queued {
        NativeMessage message;
        std::uint64_t frame;  // the frame it was posted in, 0 for none
    };

    Runtime* runtime_;
    std::thread::id mainThread_;
    std::unique_ptr<NativeActivity> activity_;
    mutable std::mutex mutex_;
    std::deque<Queued> queue_;  // in posting order; guarded by mutex_
};

}  // namespace engine
