// Errors as values: what failed and where. No exception crosses a module.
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
class Result {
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

}  // namespace gob
