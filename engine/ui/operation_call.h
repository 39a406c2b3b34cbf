// A call of an operation by name, bound in content: the target object, the operation's name
// and an optional argument (a whole number, a number with a point, or a text).
//
//   { "target": "Panel/Shop", "operation": "WatchVideo", "argument": 1 }
//
// Calling it calls the operation on every component of the target whose type declares it
// with that kind of argument; when none does, or the target is gone, the fault is logged.
#pragma once

#include "engine/content/codec_for.h"
#include "engine/scene/handle.h"
#include "engine/scene/type_registry.h"

#include <string>
#include <vector>

namespace engine {

class SceneObject;

// The codec of an operation's argument: null or absent for none, a JSON integer, a JSON
// number with a fraction, or a string.
template <>
const FieldCodec& codecFor<OperationArgument>();

struct OperationCall {
    Handle<SceneObject> target;
    std::string operation;
    OperationArgument argument;

    // Answers how many components received the call; `caller` names the source in the log.
    int call(const std::string& caller) const;
};

// Calls each of `calls` in order, on a copy of the list (a call may rebind the list's owner).
void callEach(std::vector<OperationCall> calls, const std::string& caller);

}  // namespace engine
