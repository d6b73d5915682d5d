/*
 * Draws the bar by returning to the start of the line and printing over it, with `drawn_`
 * remembering which count is on the terminal.
 */
#include "cli/ProgressBar.h"

#include <cstdio>
#include <utility>

namespace Orvane::Toppleyard::cli {

ProgressBar::ProgressBar(bool shown, std::string what) : shown_(shown), what_(std::move(what)) {}

ProgressBar::~ProgressBar() {
    Clear();
}

void ProgressBar::Show(int32_t done, int32_t total) {
    if (!shown_ || done == drawn_) return;
    drawn_ = done;
    constexpr int kWidth = 40;
    // Widened before multiplying so large counts do not overflow. 50 of 200 fills 40 * 50 / 200 =
    // 10 cells; a total of 0 fills none. `done` must stay within 0 and `total`, or a repeat count
    // below goes negative.
    const int filled =
        total > 0 ? static_cast<int>(static_cast<long long>(kWidth) * done / total) : 0;
    std::string line(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kWidth - filled), '.');
    std::printf("\r[%s] %d / %d %s", line.c_str(), done, total, what_.c_str());
    std::fflush(stdout);
}

void ProgressBar::Clear() {
    // A bar that never drew prints no escape codes, and a second call does nothing.
    if (drawn_ < 0) return;
    drawn_ = -1;
    std::printf("\r\033[K");
    std::fflush(stdout);
}

}  // namespace Orvane::Toppleyard::cli
