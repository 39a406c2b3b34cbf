// Operations called by name from content: the argument's codec and the call itself.
#include "engine/ui/operation_call.h"

#include "engine/content/field_codec.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Turns the argument of a content-bound call into an OperationArgument and back, and runs the call
// on its target. The codec reads the JSON value by its kind, so 1 becomes an int and 1.5 a float;
// codecFor hands it out, and the record registered below names the three fields of an
// OperationCall. At run time call() offers the operation to the target's live components and
// counts those that accept it; callEach() does this for a list in order.
class ArgumentCodec : public FieldCodec {
public:
    std::string typeName() const override {
        return "operation argument (none, int, float or string)";
    }

    bool read(const engine::Json& value, void* target, FieldReadContext& context) const override {
        auto& argument = *static_cast<OperationArgument*>(target);
        if (value.is_null()) {
            argument = OperationArgument();
        } else if (value.is_number_integer()) {
            const auto wide = value.get<std::int64_t>();
            // The value is tested while still 64 bits wide, since narrowing first would hide the
            // overflow: 3000000000 is refused here. An error return leaves the target argument as
            // it was.
            if (wide < INT32_MIN || wide > INT32_MAX) {
                context.error("the argument " + value.dump() +
                              " does not fit a 32-bit whole number");
                return false;
            }
            argument = OperationArgument(static_cast<int>(wide));
        } else if (value.is_number_float()) {
            const double number = value.get<double>();
            // The test is on the narrowed value, because a number that is finite as a double, such
            // as 1e300, can be too large for a float.
            if (!std::isfinite(static_cast<float>(number))) {
                context.error("the argument " + value.dump() + " is not a finite 32-bit number");
                return false;
            }
            argument = OperationArgument(static_cast<float>(number));
        } else if (value.is_string()) {
            argument = OperationArgument(value.get<std::string>());
        } else {
            context.error("an operation argument is none, a number or a text, not " + value.dump());
            return false;
        }
        return true;
    }

    engine::Json write(const void* source, FieldWriteContext&) const override {
        const auto& argument = *static_cast<const OperationArgument*>(source);
        if (const int* i = std::get_if<int>(&argument.value)) {
            return *i;
        }
        if (const float* f = std::get_if<float>(&argument.value)) {
            return *f;
        }
        if (const std::string* s = std::get_if<std::string>(&argument.value)) {
            return *s;
        }
        // No alternative held a value, so null is written, which read() turns back into an empty
        // argument.
        return nullptr;
    }
};

const auto registered = registerRecord<OperationCall>("OperationCall")
                            .field("target", &OperationCall::target)
                            .field("operation", &OperationCall::operation)
                            .field("argument", &OperationCall::argument);

}  // namespace

template <>
const FieldCodec& codecFor<OperationArgument>() {
    // One codec is built on the first call and shared from then on; it keeps no state, so the
    // reference can serve every field of this type.
    static const ArgumentCodec codec;
    return codec;
}

int OperationCall::call(const std::string& caller) const {
    SceneObject* object = target.get();
    if (!object) {
        log::error("{}: the target of \"{}\" is gone or was never set", caller, operation);
        return 0;
    }
    // Collected first: an operation may add or destroy components.
    std::vector<Handle<Component>> components;
    for (const auto& component : object->components()) {
        if (component->isAlive()) {
            components.emplace_back(component.get());
        }
    }
    int received = 0;
    for (const Handle<Component>& component : components) {
        // The handle is tested again because an operation called earlier in this loop may have
        // destroyed this component. A component that turns the call down is not counted and does
        // not stop the others.
        if (component && component->callOperation(operation, argument)) {
            ++received;
        }
    }
    if (received == 0) {
        log::error("{}: no component of \"{}\" has the operation \"{}\" for this argument", caller,
                   object->path(), operation);
    }
    return received;
}

// A call that fails logs its own error and answers 0, which is ignored here, so the calls after it
// still run.
void callEach(std::vector<OperationCall> calls, const std::string& caller) {
    for (const OperationCall& call : calls) {
        call.call(caller);
    }
}

}  // namespace engine
