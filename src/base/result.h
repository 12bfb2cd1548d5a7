// Errors as values: what failed and where. No exception crosses a module.
//
// One way to report errors per layer:
// - base, archive, level, model, assets: a function that can fail returns Result<T> (T the
//   value it gives) or Status (success alone), whose Error says what failed and where, in one
//   line a user can read. The member readers, which hand out many lines, keep their first
//   failure as ioError() instead and read as ended from there. A level's own faults (a bad
//   number, a missing field) are no errors but findings of the model.
// - screens: an Error becomes the one line the screen shows; the user goes back to a menu.
// - report (gobreport): an Error becomes a line on standard error and a non-zero status.
// Both are [[nodiscard]]: a failure is never dropped by accident.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace gob {

struct Error {
    std::string message;  // one line, shown to the user as it stands
};

template <class T, class E = Error>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(E error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

// The value of a Status that succeeded: `return Success;`.
struct Done {};
inline constexpr Done Success{};

// What a function that gives nothing but success or an Error returns.
using Status = Result<Done>;

}  // namespace gob
