// Timed routines: C++20 coroutines owned by a component.
//
// A routine is written as a member function returning `Routine` and started with
// `Component::startRoutine`. It runs at once up to its first wait, then resumes from the
// runtime's routine passes:
//   co_await waitSeconds(s)      game time (stops while the game speed is 0)
//   co_await waitRealSeconds(s)  real time (runs on at game speed 0)
//   co_await waitNextFrame()     the routine pass of the next frame
//   co_await waitEndOfFrame()    the end-of-frame pass of this frame (or the next one, when
//                                awaited from that pass)
//   co_await other()             starts a child routine and resumes when it has finished
// A wait never resumes in the frame that began it (but the end of frame). Routines resume in
// the order they were started. A routine ends with its owner: when the owner is destroyed or
// its object deactivated, its frame (and the frames of the children it waits for) is freed
// without running further.
//
// The scheduler keeps its tasks in one list in start order (which is also the order of their
// ids, so a lookup by id is a binary search) and, beside it, each owner's unfinished tasks
// linked in start order. Stopping an owner's routines, cancelling its calls or asking whether
// it has one therefore costs that owner's tasks only, whatever else runs: tearing down a level
// of many characters costs each character its own routines, not every routine of the runtime.
// A task leaves its owner's list the moment it finishes; its memory stays until the end of the
// pass that finds it finished, so nothing walking the list in a pass is left dangling.
#pragma once

#include "engine/scene/handle.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Clock;
class RoutineScheduler;

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };

struct RoutineTask;

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(
                    std::coroutine_handle<promise_type> h) noexcept {
                    if (auto next = h.promise().continuation) {
                        return next;
                    }
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    auto operator co_await() && noexcept {
        struct ChildAwaiter {
            Handle child;
            bool await_ready() noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(
                std::coroutine_handle<promise_type> parent) noexcept {
                child.promise().task = parent.promise().task;
                child.promise().continuation = parent;
                return child;
            }
            void await_resume() noexcept {}
        };
        return ChildAwaiter{handle_};
    }

private:
    Handle handle_;
};

// What a routine waits for.
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> handle) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter waitSeconds(double seconds) {
    return {WaitKind::GameSeconds, seconds};
}
inline WaitAwaiter waitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds};
}
inline WaitAwaiter waitNextFrame() {
    return {WaitKind::NextFrame, 0.0};
}
inline WaitAwaiter waitEndOfFrame() {
    return {WaitKind::EndOfFrame, 0.0};
}

using RoutineId = std::uint64_t;

// A started routine, or a delayed single call.
struct RoutineTask {
    RoutineId id = 0;
    Handle<Component> owner;
    Component* ownerPointer = nullptr;  // identity only, for stopping by owner
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle top;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::uint64_t sinceFrame = 0;
    bool finished = false;
    bool resuming = false;
    // Delayed call: a function run once at `until` on the game clock, and its name.
    std::function<void()> call;
    std::string callName;
    // The owner's other unfinished tasks, before and after this one in start order, while
    // `linked` (see the top of this file).
    RoutineTask* ownerPrevious = nullptr;
    RoutineTask* ownerNext = nullptr;
    bool linked = false;
};

// Runs every routine and delayed call of a runtime.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component& owner, Routine routine);
    RoutineId callLater(Component& owner, double seconds, std::function<void()> call,
                        std::string name = {});
    void stop(RoutineId id);
    // Ends the owner's routines; its delayed calls too when `includeCalls`.
    void stopAll(const Component& owner, bool includeCalls);
    void cancelCalls(const Component& owner, std::string_view name);
    bool isRunning(RoutineId id) const;
    bool hasCall(const Component& owner, std::string_view name) const;
    std::size_t activeCount() const;

    // The routine pass (after the frame callbacks) and the end-of-frame pass.
    void runFramePass();
    void runEndOfFramePass();

    // Called by the waits of the routine being resumed.
    void suspend(RoutineTask& task, std::coroutine_handle<> leaf, WaitKind kind, double seconds);

private:
    bool ready(const RoutineTask& task, bool endOfFramePass) const;
    void resume(RoutineTask& task);
    void finish(RoutineTask& task);
    void compact();
    RoutineTask* find(RoutineId id) const;
    // The owner's list: a new task goes last; a finished one leaves it.
    void link(RoutineTask& task);
    void unlink(RoutineTask& task);
    // The owner's unfinished tasks in start order, copied: stopping one may run code (the
    // destructors of its frame) that starts or stops others.
    std::vector<RoutineTask*> ownedBy(const Component& owner) const;

    struct OwnedTasks {
        RoutineTask* first = nullptr;
        RoutineTask* last = nullptr;
    };

    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;  // in start order, so by id
    // Keyed by the owner's address for identity only: it is never read through.
    std::unordered_map<const Component*, OwnedTasks> byOwner_;
    RoutineId nextId_ = 1;
    std::uint64_t endOfFramePasses_ = 0;
};

}  // namespace engine
