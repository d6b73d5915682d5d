/*
 * Holds the out-of-line halves of the check macros: one prints and aborts, the other writes to the
 * log and comes back.
 */
#include "platform/Assert.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/Log.h"

namespace ty::detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    // Straight to standard error and unbuffered: the process ends next.
    const std::string text =
        fmt::format("{}:{}: check failed: {}: {}\n", file, line, condition, message);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

// Only logs: the early return named in the text is made by the macro after this call.
void ReportFailure(Log& log, const char* condition, std::string_view message, const char* file,
                   int line, const char* function) {
    log.Error(fmt::format("{} ({} at {}:{}, {} returns early)", message, condition, file, line,
                          function));
}

}  // namespace ty::detail
