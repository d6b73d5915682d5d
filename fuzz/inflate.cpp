// libFuzzer target: any bytes through our inflater, which reads the links players send. It
// must never crash, trip a sanitizer or write past its limit, and what it reads must come
// back the same through our own deflater.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Deflate.h"

namespace {
constexpr std::size_t kLimit = std::size_t{1} << 20;
void Require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    auto read = ty::InflateRaw(stream, kLimit);
    if (!read) {
        Require(!read.error().empty());
        return 0;
    }
    Require(read.value().size() <= kLimit);
    auto again = ty::InflateRaw(ty::DeflateRaw(read.value()), kLimit);
    Require(again.ok() && again.value() == read.value());
    return 0;
}
