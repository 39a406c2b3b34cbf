/*
 * Drives timed coroutines and delayed calls as tasks resumed by a frame pass and an end-of-frame
 * pass. Starting a routine runs it to its first wait, where the awaiter calls suspend to record
 * what is awaited and which coroutine to continue; a later pass checks ready and calls resume.
 * Finishing unlinks a task from its owner and frees its coroutine frame once that is no longer
 * executing, while compact erases the task itself when a pass ends. The clock should be advanced
 * before the frame pass, since timed waits compare against its frame count.
 */
#include "engine/time/routine.h"

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <exception>

namespace engine {

// Returning normally sends the coroutine on to its final suspend point, so a parent awaiting it
// resumes as if the child had simply ended.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("a routine stopped on an exception: {}", e.what());
    } catch (...) {
        log::error("a routine stopped on an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

void WaitAwaiter::await_suspend(
    std::coroutine_handle<Routine::promise_type> handle) const noexcept {
    // A child gets its parent's task pointer when awaited, so a wait at any depth reports to the
    // one task the scheduler knows.
    RoutineTask* task = handle.promise().task;
    task->scheduler->suspend(*task, handle, kind, seconds);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& task : tasks_) {
        if (task->top) {
            task->top.destroy();
            task->top = {};
        }
    }
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    // Ids start at 1, so 0 can stand for nothing started.
    if (!routine.valid()) {
        return 0;
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = Handle<Component>(&owner);
    task->ownerPointer = &owner;
    task->scheduler = this;
    // The task takes over the frame here; otherwise the Routine parameter would destroy it on
    // return.
    task->top = routine.release();
    task->top.promise().task = task.get();
    task->leaf = task->top;
    link(*task);
    // The reference outlives the move because the task stays at its heap address, even if the
    // vector reallocates while the routine starts others.
    RoutineTask& started = *task;
    tasks_.push_back(std::move(task));
    const RoutineId id = started.id;
    resume(started);  // runs up to the first wait
    return id;
}

RoutineId RoutineScheduler::callLater(Component& owner, double seconds, std::function<void()> call,
                                      std::string name) {
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = Handle<Component>(&owner);
    task->ownerPointer = &owner;
    task->scheduler = this;
    task->wait = WaitKind::GameSeconds;
    task->until = clock_.time() + std::max(seconds, 0.0);
    // Recording the frame makes even a zero delay wait for a later frame.
    task->sinceFrame = clock_.frameCount();
    task->call = std::move(call);
    task->callName = std::move(name);
    link(*task);
    const RoutineId id = task->id;
    tasks_.push_back(std::move(task));
    return id;
}

void RoutineScheduler::suspend(RoutineTask& task, std::coroutine_handle<> leaf, WaitKind kind,
                               double seconds) {
    // With nested routines this is the innermost one, which must continue first; its parents
    // follow as each child ends.
    task.leaf = leaf;
    task.wait = kind;
    switch (kind) {
        case WaitKind::GameSeconds:
            task.until = clock_.time() + std::max(seconds, 0.0);
            task.sinceFrame = clock_.frameCount();
            break;
        case WaitKind::RealSeconds:
            task.until = clock_.realTime() + std::max(seconds, 0.0);
            task.sinceFrame = clock_.frameCount();
            break;
        case WaitKind::NextFrame:
            task.sinceFrame = clock_.frameCount();
            break;
        case WaitKind::EndOfFrame:
            // Counts passes, not frames. Awaited before pass 5 it stores 4 and resumes in pass 5;
            // awaited during pass 5 it stores 5 and holds until pass 6.
            task.sinceFrame = endOfFramePasses_;
            break;
        case WaitKind::None:
            break;
    }
}

bool RoutineScheduler::ready(const RoutineTask& task, bool endOfFramePass) const {
    if (task.finished || !task.owner) {
        return false;
    }
    constexpr double kEpsilon = 1e-9;
    if (endOfFramePass) {
        return task.wait == WaitKind::EndOfFrame && task.sinceFrame < endOfFramePasses_;
    }
    if (clock_.frameCount() <= task.sinceFrame) {
        return false;
    }
    switch (task.wait) {
        case WaitKind::GameSeconds:
            return clock_.time() + kEpsilon >= task.until;
        case WaitKind::RealSeconds:
            return clock_.realTime() + kEpsilon >= task.until;
        case WaitKind::NextFrame:
            return true;
        default:
            return false;
    }
}

void RoutineScheduler::resume(RoutineTask& task) {
    task.resuming = true;
    // Cleared before control is handed over, because the routine's next wait sets it again during
    // the resume.
    task.wait = WaitKind::None;
    if (task.call) {
        // Moved to a local so the function stays alive while it runs, whatever happens to the
        // task; being marked finished first, the task no longer counts as running inside its own
        // call.
        auto call = std::move(task.call);
        task.finished = true;
        call();
    } else {
        task.leaf.resume();
        // The top routine is tested, not the leaf: a finished child transfers straight to its
        // parent within the same resume, so only the top tells whether the whole chain has ended.
        if (task.top.done()) {
            task.finished = true;
        }
    }
    task.resuming = false;
    // Also true when the routine was stopped while running; this second finish then frees the
    // frame that the first had to leave.
    if (task.finished) {
        finish(task);
    }
}

void RoutineScheduler::finish(RoutineTask& task) {
    task.finished = true;
    task.call = nullptr;
    unlink(task);
    // A routine stopped while it runs (by itself, or by a routine it started) is freed when
    // control comes back to the scheduler, never under its own feet.
    if (task.resuming) {
        return;
    }
    if (task.top) {
        task.top.destroy();
        task.top = {};
    }
}

void RoutineScheduler::runFramePass() {
    // The count is fixed up front, so tasks started during the pass are not visited in it.
    // Indexing rather than iterating survives the reallocation that their push_back may cause.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        if (!task.finished && !task.owner) {
            finish(task);  // the owner was destroyed without stopping it
            continue;
        }
        if (ready(task, false)) {
            resume(task);
        }
    }
    compact();
}

void RoutineScheduler::runEndOfFramePass() {
    ++endOfFramePasses_;
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& task = *tasks_[i];
        // Tasks whose owner is gone are merely not ready here; the frame pass is what finishes
        // them.
        if (ready(task, true)) {
            resume(task);
        }
    }
    compact();
}

void RoutineScheduler::compact() {
    // A finished task that still holds a frame is kept. Removal preserves order, which the binary
    // search in find depends on.
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const auto& task) { return task->finished && !task->top; }),
                 tasks_.end());
}

RoutineTask* RoutineScheduler::find(RoutineId id) const {
    const auto at = std::lower_bound(tasks_.begin(), tasks_.end(), id,
                                     [](const std::unique_ptr<RoutineTask>& task,
                                        RoutineId wanted) { return task->id < wanted; });
    // A finished task may still sit in the vector until compact, so it is reported as absent.
    if (at == tasks_.end() || (*at)->id != id || (*at)->finished) {
        return nullptr;
    }
    return at->get();
}

void RoutineScheduler::link(RoutineTask& task) {
    OwnedTasks& owned = byOwner_[task.ownerPointer];
    task.ownerPrevious = owned.last;
    task.ownerNext = nullptr;
    if (owned.last) {
        owned.last->ownerNext = &task;
    } else {
        owned.first = &task;
    }
    owned.last = &task;
    task.linked = true;
}

void RoutineScheduler::unlink(RoutineTask& task) {
    // Makes a repeated finish harmless, and guarantees that the map entry looked up below exists.
    if (!task.linked) {
        return;
    }
    task.linked = false;
    const auto found = byOwner_.find(task.ownerPointer);
    OwnedTasks& owned = found->second;
    (task.ownerPrevious ? task.ownerPrevious->ownerNext : owned.first) = task.ownerNext;
    (task.ownerNext ? task.ownerNext->ownerPrevious : owned.last) = task.ownerPrevious;
    task.ownerPrevious = nullptr;
    task.ownerNext = nullptr;
    // Dropping empty lists keeps the map to owners with unfinished tasks, so a new component at a
    // reused address does not find a stale entry.
    if (!owned.first) {
        byOwner_.erase(found);
    }
}

std::vector<RoutineTask*> RoutineScheduler::ownedBy(const Component& owner) const {
    std::vector<RoutineTask*> owned;
    const auto found = byOwner_.find(&owner);
    if (found != byOwner_.end()) {
        for (RoutineTask* task = found->second.first; task; task = task->ownerNext) {
            owned.push_back(task);
        }
    }
    return owned;
}

void RoutineScheduler::stop(RoutineId id) {
    if (RoutineTask* task = find(id)) {
        finish(*task);
    }
}

void RoutineScheduler::stopAll(const Component& owner, bool includeCalls) {
    for (RoutineTask* task : ownedBy(owner)) {
        // The copy may hold tasks that an earlier finish in this loop ended through frame
        // destructors. Their memory remains until compact, so the flag can still be read.
        if (!task->finished && (includeCalls || !task->call)) {
            finish(*task);
        }
    }
}

void RoutineScheduler::cancelCalls(const Component& owner, std::string_view name) {
    for (RoutineTask* task : ownedBy(owner)) {
        // An empty name matches all of the owner's delayed calls; a task without a function is a
        // routine and is left alone.
        if (!task->finished && task->call && (name.empty() || task->callName == name)) {
            finish(*task);
        }
    }
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return find(id) != nullptr;
}

bool RoutineScheduler::hasCall(const Component& owner, std::string_view name) const {
    const auto found = byOwner_.find(&owner);
    if (found == byOwner_.end()) {
        return false;
    }
    // The list is walked directly, without the copy that stopping needs, because nothing here runs
    // routine code.
    for (const RoutineTask* task = found->second.first; task; task = task->ownerNext) {
        if (!task->finished && task->call && (name.empty() || task->callName == name)) {
            return true;
        }
    }
    return false;
}

std::size_t RoutineScheduler::activeCount() const {
    // Counts routines and delayed calls alike, skipping finished tasks that compact has yet to
    // erase.
    return static_cast<std::size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& task) { return !task->finished; }));
}

}  // namespace engine
