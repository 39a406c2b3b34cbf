/*
 * Forwards a component's requests to the runtime it is attached to, and finds its named operations
 * through the type registry. Delayed calls join the two: the name is checked when scheduled, then
 * looked up again when the call comes due.
 */
#include "engine/scene/component.h"

#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/type_registry.h"

#include <typeindex>

namespace engine {

Component::~Component() = default;

const std::string& Component::name() const {
    return object_->name();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Before attachment there is no runtime to tell, so only the flag is kept.
    if (object_) {
        runtime().onEnabledChanged(*this);
    }
}

const TypeInfo* Component::typeInfo() const {
    // typeid on a polymorphic object gives the most derived type, so this finds the subclass's
    // entry.
    return TypeRegistry::instance().find(std::type_index(typeid(*this)));
}

RoutineId Component::startRoutine(Routine routine) {
    if (!isAlive() || !object_ || !object_->isActiveInTree()) {
        // Like a routine started on an inactive object: it never runs.
        log::error("a routine cannot start on \"{}\": it is inactive or destroyed",
                   object_ ? object_->path() : std::string("?"));
        // Here 0 stands for a routine that did not start.
        return 0;
    }
    return runtime().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    runtime().routines().stop(id);
}

void Component::stopAllRoutines() {
    runtime().routines().stopAll(*this, false);
}

bool Component::isRoutineRunning(RoutineId id) const {
    return runtime().routines().isRunning(id);
}

void Component::callLater(std::string_view operation, double seconds) {
    const TypeInfo* info = typeInfo();
    if (!info || !info->findOperation(operation)) {
        log::error("\"{}\" has no operation \"{}\" to call later", object_->path(), operation);
        return;
    }
    // The view may point at text that is gone by the time the call runs, so the lambda holds its
    // own copy.
    std::string name(operation);
    runtime().routines().callLater(
        *this, seconds, [this, name] { callOperation(name, OperationArgument{}); }, name);
}

void Component::cancelCallsLater(std::string_view operation) {
    runtime().routines().cancelCalls(*this, operation);
}

bool Component::isInvoking(std::string_view operation) const {
    return runtime().routines().hasCall(*this, operation);
}

bool Component::callOperation(std::string_view operation, const OperationArgument& argument) {
    const TypeInfo* info = typeInfo();
    const Operation* found = info ? info->findOperation(operation) : nullptr;
    // An unregistered type and an unknown name both give false, without a log line.
    return found && found->call(static_cast<void*>(this), argument);
}

void Component::destroy() {
    if (object_) {
        runtime().destroy(*this);
    }
}

}  // namespace engine
