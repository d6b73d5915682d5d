// libFuzzer target: any bytes through the layout reader built twice, with the standard
// library's float text and with platform/FloatText's (the web build's). Both must come to
// the same outcome: the same failure at the same place with the same message, or the same
// layout bit for bit, which both writers then write as the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/LayoutTextOwnFloats.h"
#include "model/LayoutText.h"

namespace {

using namespace Orvane::Toppleyard;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameRecord(const Domino& a, const Domino& b) {
    return a.cI == b.cI && a.cM == b.cM && a.isPlaced == b.isPlaced && SameBits(a.p.x, b.p.x) &&
           SameBits(a.p.y, b.p.y) && SameBits(a.p.z, b.p.z) && SameBits(a.r.x, b.r.x) &&
           SameBits(a.r.y, b.r.y) && SameBits(a.r.z, b.r.z) && SameBits(a.r.w, b.r.w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto standard = ReadLayoutText(text);
    auto own = ReadLayoutTextOwnFloats(text);
    Require(standard.ok() == own.ok());
    if (!standard) {
        Require(standard.error().message == own.error().message);
        Require(standard.error().offset == own.error().offset);
        return 0;
    }
    const auto& a = standard.value().layout;
    const auto& b = own.value().layout;
    Require(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) Require(SameRecord(a[i], b[i]));
    auto writtenStandard = WriteLayoutText(standard.value());
    auto writtenOwn = WriteLayoutTextOwnFloats(standard.value());
    Require(writtenStandard.ok() && writtenOwn.ok());
    Require(writtenStandard.value() == writtenOwn.value());
    return 0;
}
