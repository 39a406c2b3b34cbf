// Multicast notifications: the program-wide event lists and the components' own ones.
//
// Guarantees:
// - subscribe appends a handler; unsubscribe removes the last handler equal to the one
//   given (equal = the same operation on the same object); removing one that is not
//   there changes nothing.
// - The list is replaced, never changed in place, so a raise under way calls exactly the
//   handlers that were subscribed when it began, whatever they subscribe or unsubscribe.
// - Raising an empty list does nothing.
// - Every handler is anchored to its subscriber, a component or anything else trackable:
//   once the subscriber's destruction is asked (or, for a plain Trackable, once it is gone)
//   the handler is skipped, so a raise never calls into a destroyed subscriber. It still
//   counts as subscribed until it is removed, so a component that forgets to unsubscribe
//   shows up in `liveNotificationHandlers()` after teardown.
#pragma once

#include "engine/scene/handle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class NotificationBase {
public:
    explicit NotificationBase(const char* name);
    virtual ~NotificationBase();
    NotificationBase(const NotificationBase&) = delete;
    NotificationBase& operator=(const NotificationBase&) = delete;

    const char* name() const { return name_; }
    virtual std::size_t handlerCount() const = 0;

private:
    const char* name_;
};

// Every notification list alive in the program that still holds handlers, with its count.
struct HeldNotification {
    std::string name;
    std::size_t handlers;
};
std::vector<HeldNotification> liveNotificationHandlers();

namespace detail {
// One static byte per member function: its address identifies the operation.
template <auto Method>
struct OperationKey {
    static constexpr char id = 0;
};
}  // namespace detail

template <class... Args>
class Notification : public NotificationBase {
public:
    using Callback = std::function<void(Args...)>;

    explicit Notification(const char* name = "notification") : NotificationBase(name) {}

    // Subscribes target->Method, e.g. `OnShoot.subscribe<&PathPainter::StopFollowing>(this)`.
    template <auto Method, class T>
    requires std::is_base_of_v<Trackable, T>
    void subscribe(T* target) {
        if (!target) {
            return;
        }
        add(Handler{target, &detail::OperationKey<Method>::id, target->anchor(),
                    [target](Args... args) { (target->*Method)(std::forward<Args>(args)...); }});
    }
    template <auto Method, class T>
    void unsubscribe(T* target) {
        remove(target, &detail::OperationKey<Method>::id);
    }

    // A handler that is not a member function, anchored to `subscriber`: the subscriber and
    // `key` together identify it.
    void subscribe(const Trackable& subscriber, const void* key, Callback callback) {
        add(Handler{&subscriber, key, subscriber.anchor(), std::move(callback)});
    }
    void unsubscribe(const Trackable& subscriber, const void* key) { remove(&subscriber, key); }

    // Calls every handler subscribed at this moment, in subscription order.
    void raise(Args... args) const {
        const auto snapshot = list_;
        if (!snapshot) {
            return;
        }
        for (const Handler& handler : *snapshot) {
            if (!handler.anchor->alive) {
                continue;
            }
            handler.callback(args...);
        }
    }

    bool empty() const { return !list_ || list_->empty(); }
    std::size_t handlerCount() const override { return list_ ? list_->size() : 0; }

private:
    struct Handler {
        const void* owner;
        const void* key;
        std::shared_ptr<Anchor> anchor;  // never null
        Callback callback;
    };

    void add(Handler handler) {
        auto next = list_ ? std::make_shared<std::vector<Handler>>(*list_)
                          : std::make_shared<std::vector<Handler>>();
        next->push_back(std::move(handler));
        list_ = std::move(next);
    }

    void remove(const void* owner, const void* key) {
        if (!list_) {
            return;
        }
        for (auto it = list_->rbegin(); it != list_->rend(); ++it) {
            if (it->owner == owner && it->key == key) {
                auto next = std::make_shared<std::vector<Handler>>(*list_);
                next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
                list_ = next->empty() ? nullptr : std::shared_ptr<const std::vector<Handler>>(next);
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Handler>> list_;
};

}  // namespace engine
