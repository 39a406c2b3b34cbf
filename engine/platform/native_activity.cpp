#include "engine/platform/native_activity.h"

#include "engine/log/log.h"
#include "engine/platform/desktop_activity.h"
#include "engine/scene/type_registry.h"

#include <fmt/format.h>

namespace engine {
namespace {

// The first object called `name` that is active in the tree, depth first, or none.
SceneObject* findActiveByName(const SceneObject& object, std::string_view name) {
    if (!object.isAlive() || !object.isActiveInTree()) {
        return nullptr;
    }
    if (object.name() == name) {
        return const_cast<SceneObject*>(&object);
    }
    for (const auto& child : object.children()) {
        if (SceneObject* found = findActiveByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

std::string describeNativeCall(std::string_view method, const NativeArguments& arguments) {
    std::string text = fmt::format("{}(", method);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        if (const auto* textArgument = std::get_if<std::string>(&arguments[i])) {
            text += fmt::format("\"{}\"", *textArgument);
        } else {
            text += std::to_string(std::get<int>(arguments[i]));
        }
    }
    return text + ")";
}

NativeBridge::NativeBridge(Runtime& runtime)
    : runtime_(&runtime), mainThread_(std::this_thread::get_id()) {
    const auto& factory = runtime.options().nativeActivity;
    activity_ = factory ? factory(*this) : std::make_unique<DesktopActivity>(*this);
}

NativeBridge::~NativeBridge() = default;

void NativeBridge::post(NativeMessage message) {
    // A message posted by the main thread during a frame belongs to that frame; one from
    // another thread, or from between frames, to none, and goes with the next delivery.
    const std::uint64_t frame = std::this_thread::get_id() == mainThread_ && runtime_->inFrame()
                                    ? runtime_->clock().frameCount()
                                    : 0;
    std::lock_guard lock(mutex_);
    queue_.push_back(Queued{std::move(message), frame});
}

std::size_t NativeBridge::pendingMessages() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void NativeBridge::onInput() {
    // Only what an earlier frame (or another thread) queued: a message posted in this frame,
    // by a receiver too, waits for the next one.
    const std::uint64_t frame = runtime_->clock().frameCount();
    std::vector<NativeMessage> due;
    {
        std::lock_guard lock(mutex_);
        while (!queue_.empty() && queue_.front().frame < frame) {
            due.push_back(std::move(queue_.front().message));
            queue_.pop_front();
        }
    }
    for (const NativeMessage& message : due) {
        deliver(message);
    }
}

void NativeBridge::deliver(const NativeMessage& message) {
    SceneObject* receiver = nullptr;
    for (Scene* scene : {&runtime_->currentScene(), &runtime_->survivorScene()}) {
        for (const auto& root : scene->roots()) {
            if ((receiver = findActiveByName(*root, message.receiver))) {
                break;
            }
        }
        if (receiver) {
            break;
        }
    }
    if (!receiver) {
        log::error("native message {}(\"{}\") dropped: no active object is named \"{}\"",
                   message.method, message.text, message.receiver);
        return;
    }
    // Collected first: a receiver may add or remove components while it handles the message.
    std::vector<Handle<Component>> takers;
    for (const auto& component : receiver->components()) {
        const TypeInfo* type = component->typeInfo();
        if (component->isAlive() && type && type->findOperation(message.method)) {
            takers.emplace_back(component.get());
        }
    }
    int delivered = 0;
    for (const Handle<Component>& taker : takers) {
        if (Component* component = taker.get()) {
            delivered += component->callOperation(message.method, message.text) ? 1 : 0;
        }
    }
    if (delivered == 0) {
        log::error("native message {}(\"{}\") dropped: nothing on \"{}\" takes it", message.method,
                   message.text, receiver->path());
    }
}

void NativeBridge::onTeardown() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    activity_.reset();
}

}  // namespace engine
