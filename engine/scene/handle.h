// Weak handles to scene objects and components.
//
// Every object and component owns an anchor, a tiny shared flag that says whether it is
// still alive. A handle keeps the anchor and a raw pointer: it reads as none from the
// moment destruction of its target is asked, even though the target's memory lives on
// until the end of the frame. So a reference kept between frames never dangles.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

struct Anchor {
    bool alive = true;
};

// Base of everything a handle can point at.
class Trackable {
public:
    Trackable() = default;
    // Gone reads as dead too: a handle or a notification handler that outlives what it
    // pointed at never reaches the freed memory.
    virtual ~Trackable() { anchor_->alive = false; }
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    // False from the moment destruction was asked.
    bool isAlive() const { return alive_; }
    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

protected:
    void markDead() {
        alive_ = false;
        anchor_->alive = false;
    }

private:
    std::shared_ptr<Anchor> anchor_ = std::make_shared<Anchor>();
    // The anchor's flag, kept beside the object too: the frame's loops ask every component
    // whether it lives, and reading its own memory spares them a trip to the anchor.
    bool alive_ = true;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Any pointer to a trackable type that converts to T (an interface of a component too).
    template <class U>
    requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Trackable, U> Handle(U* target)
        : anchor_(target ? target->anchor() : nullptr), ptr_(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : anchor_(other.anchorPtr()), ptr_(other.get()) {}

    // The target, or nullptr when there is none or its destruction was asked.
    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }
    const std::shared_ptr<Anchor>& anchorPtr() const { return anchor_; }

private:
    std::shared_ptr<Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace engine
