// libFuzzer target: any bytes through the layout reader. It must never crash or trip a
// sanitizer, a failure must point into the text, and a layout it reads must keep the
// reader's promises: every coordinate on the board, every rotation of unit length, and the
// text written for it read back as the same layout.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/LayoutText.h"

namespace {

using namespace Orvane::Toppleyard;

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = ReadLayoutText(text);
    if (!read) {
        Require(!read.error().message.empty() && read.error().offset <= size);
        return 0;
    }
    for (const Domino& d : read.value().layout) {
        for (float c : {d.p.x, d.p.y, d.p.z}) Require(std::fabs(c) <= kMaxBoardExtentMetres);
        const double length = std::sqrt(double(d.r.x) * d.r.x + double(d.r.y) * d.r.y +
                                        double(d.r.z) * d.r.z + double(d.r.w) * d.r.w);
        Require(std::fabs(length - 1) <= kUnitRotationTolerance + 1e-6);
    }
    auto written = WriteLayoutText(read.value());
    Require(written.ok());
    auto again = ReadLayoutText(written.value());
    Require(again.ok() && again.value() == read.value());
    return 0;
}
