// libFuzzer target: any bytes as a link's fragment through the track link reader. It must
// never crash or trip a sanitizer, a refusal must say why, and a track it reads must make
// a link that reads back as the same text and name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/TrackLink.h"

namespace {
using namespace Orvane::Toppleyard;
void Require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view fragment(reinterpret_cast<const char*>(data), size);
    auto read = ReadTrackLinkFragment(fragment);
    if (!read) {
        Require(!read.error().empty());
        return 0;
    }
    auto again = ReadTrackLinkFragment(TrackLinkFragment(read.value().text, read.value().name));
    Require(again.ok() && again.value().text == read.value().text &&
            again.value().name == read.value().name);
    return 0;
}
