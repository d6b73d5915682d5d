#pragma once
// The parts of C++20 that not every standard library the engine builds with has, in
// one place: coroutine support, std::bit_cast and the floating-point to_chars and
// from_chars. libstdc++ 12 (the desktop) has them all; libc++ 13 (the web build) has
// only the Coroutines TS header and none of the others. Also whether the platform
// runs threads at all (the web build has none).

#include <bit>
#include <charconv>
#include <type_traits>
#include <version>

#include "platform/FloatText.h"

#if __has_include(<coroutine>)
#include <coroutine>
namespace ty::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace ty::coro
#else
#include <experimental/coroutine>
#if defined(__clang__)
// Clang runs C++20 coroutines on the TS header too, but warns at every coroutine that
// it will stop doing so; off for the rest of the translation unit.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace ty::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace ty::coro
#endif

namespace ty {

// Whether a std::thread can be started: not in a WebAssembly build without
// pthreads, where it compiles but fails when it starts.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

// std::bit_cast.
template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// std::to_chars(first, last, float) and std::from_chars(first, last, float/double):
// the standard library's where it has them, else platform/FloatText.h's, which give
// the same text and values. TOPPLEYARD_OWN_FLOAT_TEXT takes FloatText's everywhere, as the
// web build does (the fuzz target that holds code built both ways side by side); the two
// are then declared in a namespace of their own, so that one program may link both.
#if defined(__cpp_lib_to_chars) && !defined(TOPPLEYARD_OWN_FLOAT_TEXT)
#define TOPPLEYARD_STD_FLOAT_TEXT 1
#else
#define TOPPLEYARD_STD_FLOAT_TEXT 0
#endif
#if defined(TOPPLEYARD_OWN_FLOAT_TEXT)
inline namespace own_float_text {
#endif

inline std::to_chars_result ToChars(char* first, char* last, float value) noexcept {
#if TOPPLEYARD_STD_FLOAT_TEXT
    return std::to_chars(first, last, value);
#else
    return FloatToChars(first, last, value);
#endif
}

template <typename T>
requires std::is_same_v<T, float> || std::is_same_v<T, double> std::from_chars_result FromChars(
    const char* first, const char* last, T& value)
noexcept {
#if TOPPLEYARD_STD_FLOAT_TEXT
    return std::from_chars(first, last, value);
#else
    return FloatFromChars(first, last, value);
#endif
}

#if defined(TOPPLEYARD_OWN_FLOAT_TEXT)
}  // namespace own_float_text
#endif

}  // namespace ty
