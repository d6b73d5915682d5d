#pragma once
// The result of an operation that can fail: its value, or an error that says
// what went wrong. Marked [[nodiscard]]: a caller cannot drop a failure
// unnoticed.
//
//   ty::Result<std::string> ReadName(const std::string& path) {
//       if (!FileExists(path)) return ty::Failure{"no name file at " + path};
//       return name;
//   }
//   auto name = ReadName(path);
//   if (!name) log.Error(name.error());
//
// The error is a message (std::string) unless the second argument names a
// richer type (a message and where it applies, say). Result<void> is the
// result of an operation without a value; made by default, it is a success.
//
// value() of a failure and error() of a success are mistakes of the caller:
// checked by TY_ASSERT; without checks they throw, which ends the program.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/Assert.h"

namespace ty {

// The error side of a Result, so that a value and an error of the same type
// (a text and a message) cannot be confused: return ty::Failure{"why"}.
template <typename E>
struct Failure {
    E error;
};
Failure(const char*)->Failure<std::string>;
template <typename E>
Failure(E) -> Failure<E>;

template <typename T, typename E = std::string>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        TY_ASSERT(ok(), "check ok() before value(): this result is a failure");
        return std::get<0>(state_);
    }
    const T& value() const& {
        TY_ASSERT(ok(), "check ok() before value(): this result is a failure");
        return std::get<0>(state_);
    }
    T&& value() && {
        TY_ASSERT(ok(), "check ok() before value(): this result is a failure");
        return std::get<0>(std::move(state_));
    }
    const E& error() const {
        TY_ASSERT(!ok(), "check ok() before error(): this result is a success");
        return std::get<1>(state_);
    }

private:
    std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(Failure<E> failure) : error_(std::move(failure.error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const {
        TY_ASSERT(!ok(), "check ok() before error(): this result is a success");
        return error_.value();
    }

private:
    std::optional<E> error_;
};

}  // namespace ty
