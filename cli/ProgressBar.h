#pragma once
// A progress bar on one line of the terminal, drawn over itself:
// "[################........................] 57 / 219 toppled".

#include <cstdint>
#include <string>

namespace Orvane::Toppleyard::cli {

class ProgressBar {
public:
    // `what` follows the counts ("toppled"). A bar that is not `shown` draws nothing
    // (standard output is no terminal, or carries JSON).
    ProgressBar(bool shown, std::string what);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws the line when the count has changed.
    void Show(int32_t done, int32_t total);
    // Takes the line away again (also when the bar goes).
    void Clear();

private:
    bool shown_;
    std::string what_;
    int32_t drawn_ = -1;  // the count on the line; -1: no line
};

}  // namespace Orvane::Toppleyard::cli
