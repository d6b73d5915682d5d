#pragma once
// Checked invariants, in two strengths.
//
// TY_ASSERT(cond, "what to do") states a precondition or invariant that only a
// mistake in the calling code can break. With checks on (debug and sanitizer
// builds) a false condition prints
//     file:line: check failed: cond: what to do
// to standard error and aborts. With checks off (release builds) it compiles
// to nothing and the condition is not evaluated, so it must have no effect of
// its own, and the code after it must stay safe when the condition is false.
// Write the message as the fix: "add a SceneController to the scene", not
// "no controller".
//
// TY_FAIL_IF(cond, log, "message") guards code that can go on with less: in
// every build a true condition writes one error line to `log` (a ty::Log)
//     message (cond at file:line, function returns early)
// and returns from the enclosing function. TY_FAIL_IF_V(cond, value, log,
// "message") returns `value` instead, for functions that return one. The
// message says what the caller gets instead ("the tween is dropped").
//
// Checks are on unless NDEBUG is defined; TOPPLEYARD_CHECKS keeps them on in
// an optimised build (the sanitizer build defines it). A translation unit may
// define TY_CHECKS_ON to 0 or 1 before including this header.

#include <string_view>

namespace ty {

class Log;

namespace detail {
[[noreturn]] void AssertFailed(const char* condition, std::string_view message, const char* file,
                               int line);
void ReportFailure(Log& log, const char* condition, std::string_view message, const char* file,
                   int line, const char* function);
}  // namespace detail

}  // namespace ty

#ifndef TY_CHECKS_ON
#if !defined(NDEBUG) || defined(TOPPLEYARD_CHECKS)
#define TY_CHECKS_ON 1
#else
#define TY_CHECKS_ON 0
#endif
#endif

#if TY_CHECKS_ON
#define TY_ASSERT(cond, message)                                              \
    do {                                                                      \
        if (!(cond)) [[unlikely]] {                                           \
            ::ty::detail::AssertFailed(#cond, (message), __FILE__, __LINE__); \
        }                                                                     \
    } while (false)
#else
// The condition stays an unevaluated operand: names used only in it still
// count as used.
#define TY_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif

#define TY_FAIL_IF(cond, log, message)                                                          \
    do {                                                                                        \
        if (cond) [[unlikely]] {                                                                \
            ::ty::detail::ReportFailure((log), #cond, (message), __FILE__, __LINE__, __func__); \
            return;                                                                             \
        }                                                                                       \
    } while (false)

#define TY_FAIL_IF_V(cond, value, log, message)                                                 \
    do {                                                                                        \
        if (cond) [[unlikely]] {                                                                \
            ::ty::detail::ReportFailure((log), #cond, (message), __FILE__, __LINE__, __func__); \
            return value;                                                                       \
        }                                                                                       \
    } while (false)
