// The one shape of a fallible engine call: a value, or the reason there is none.
//
//   engine::Result<Picture> picture = Picture::decode(bytes);
//   if (!picture) {
//       log::error("{}: {}", path, picture.reason());
//       return;
//   }
//   use(*picture);
//
// The reason is worded for a person ("the file is 3 bytes long, a WAV header needs 44") and
// never empty on a failure. `Result<void>` (alias `Status`) carries only the reason. A call
// that reads a whole file of faults at once (content loading) collects them in
// `ContentFaults` instead; everything else answers a `Result`.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// The failure side of a result, made with `fail("...")`; converts to any `Result<T>`. A
// failure made without a reason still gets one, so a failed result never reads as "".
struct Failure {
    std::string reason;
};

inline Failure fail(std::string reason) {
    if (reason.empty()) {
        reason = "failed for no stated reason";
    }
    return Failure{std::move(reason)};
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, fail(std::move(failure.reason))) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The value, or `fallback` on a failure.
    T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

    // Why there is no value; "" on success.
    const std::string& reason() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).reason;
    }
    // The failure, to pass on as the result of another type.
    Failure failure() const { return Failure{reason()}; }

private:
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : reason_(fail(std::move(failure.reason)).reason), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }
    Failure failure() const { return Failure{reason_}; }

private:
    std::string reason_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace engine
