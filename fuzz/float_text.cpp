// libFuzzer target: platform/FloatText, the float text the web build uses in place of the
// standard library's, held to libstdc++'s on any bytes. Read as a float and as a double,
// both take the same prefix with the same outcome and value, bit for bit (and leave the
// value alone on failure); the first four bytes as a float are written as the same text;
// and a number the layout reader accepts, through its own quick path or its fallback,
// reads as the same float the standard library makes of it, in a reader built either way.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/LayoutTextOwnFloats.h"
#include "model/LayoutText.h"
#include "platform/FloatText.h"

namespace {

using namespace Orvane::Toppleyard;

void Require(bool condition) {
    if (!condition) std::abort();
}

template <typename T>
using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

template <typename T>
Bits<T> BitsOf(T v) {
    Bits<T> b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A value no parse gives (a NaN with a payload), to see whether a failure wrote it.
template <typename T>
T Untouched() {
    Bits<T> b = sizeof(T) == 4 ? Bits<T>(0x7fa5a5a5u) : Bits<T>(0x7ff5a5a5a5a5a5a5ull);
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

template <typename T>
void SameParse(const char* first, const char* last) {
    T ours = Untouched<T>(), theirs = Untouched<T>();
    const auto a = ty::FloatFromChars(first, last, ours);
    const auto b = std::from_chars(first, last, theirs);
    Require(a.ec == b.ec);
    Require(a.ptr == b.ptr);
    Require(BitsOf(ours) == BitsOf(theirs));
}

void SameText(float v) {
    char ours[64], theirs[64];
    const auto a = ty::FloatToChars(ours, ours + sizeof ours, v);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, v);
    Require(a.ec == b.ec && b.ec == std::errc());
    Require(std::string_view(ours, a.ptr) == std::string_view(theirs, b.ptr));
}

// Whether `s` is a JSON number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view s) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (i >= s.size() || s[i] < '1' || s[i] > '9' || digits() == 0) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// The number as the x of the one record of a layout, read by `read`.
template <typename Read>
void ReaderAgrees(std::string_view number, Read read) {
    const std::string text = "{\"layout\":[{\"cI\":0,\"cM\":0,\"p\":{\"x\":" + std::string(number) +
                             ",\"y\":0,\"z\":0},\"r\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1},"
                             "\"isPlaced\":false}]}";
    auto layout = read(text);
    float expected = 0;
    const auto b = std::from_chars(number.data(), number.data() + number.size(), expected);
    const bool readable = IsJsonNumber(number) && b.ec == std::errc() &&
                          b.ptr == number.data() + number.size() &&
                          std::fabs(expected) <= kMaxBoardExtentMetres;
    Require(layout.ok() == readable);
    if (readable) Require(BitsOf(layout.value().layout.at(0).p.x) == BitsOf(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* first = reinterpret_cast<const char*>(data);
    const char* last = first + size;
    SameParse<float>(first, last);
    SameParse<double>(first, last);
    if (size >= 4) {
        float v;
        std::memcpy(&v, data, sizeof v);
        SameText(v);
    }
    // Only the characters of numbers (and of words like "inf"), so that the text put in the
    // record cannot end it and make another layout; a long text is only slower.
    const std::string_view number(first, size);
    const auto numberChar = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '+' || c == '-' || c == '.' || c == '(' || c == ')' || c == '_';
    };
    bool asNumber = size <= 512;
    for (char c : number) asNumber = asNumber && numberChar(c);
    if (asNumber) {
        ReaderAgrees(number, [](const std::string& t) { return ReadLayoutText(t); });
        ReaderAgrees(number, [](const std::string& t) { return ReadLayoutTextOwnFloats(t); });
    }
    return 0;
}
