#include "model/Domino.h"

#include <array>

namespace Orvane::Toppleyard {
namespace {

// Entry i names the enumerator with value i; a new enumerator needs its name at that position. An
// array size raised without a name would leave an empty entry, which Parse would then match
// against "".
constexpr std::array<std::string_view, 3> kColorModeNames = {"FLOW", "RANDOM", "SOLID"};

constexpr std::array<std::string_view, 13> kToolModeNames = {"NONE",
                                                             "STRAIGHT",
                                                             "CURVERIGHTSMALL",
                                                             "CURVELEFTSMALL",
                                                             "CURVERIGHTMEDIUM",
                                                             "CURVELEFTMEDIUM",
                                                             "CURVERIGHTLARGE",
                                                             "CURVELEFTLARGE",
                                                             "LINESMOOTH",
                                                             "CURVECUSTOM",
                                                             "DIAMOND",
                                                             "ERASE",
                                                             "FROM"};

// Enum values cast from outside numbers may have no enumerator, so the index is range-checked
// before the lookup.
template <typename Enum, size_t N>
std::string_view NameOf(Enum value, const std::array<std::string_view, N>& names) {
    auto index = static_cast<int32_t>(value);
    if (index < 0 || static_cast<size_t>(index) >= N) return {};
    return names[static_cast<size_t>(index)];
}

// Linear search; ToolMode's "DIAMOND" is found at i = 10.
template <typename Enum, size_t N>
std::optional<Enum> Parse(std::string_view name, const std::array<std::string_view, N>& names) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string_view ColorModeName(ColorMode mode) {
    return NameOf(mode, kColorModeNames);
}
std::string_view ToolModeName(ToolMode mode) {
    return NameOf(mode, kToolModeNames);
}

std::optional<ColorMode> ParseColorMode(std::string_view name) {
    return Parse<ColorMode>(name, kColorModeNames);
}
std::optional<ToolMode> ParseToolMode(std::string_view name) {
    return Parse<ToolMode>(name, kToolModeNames);
}

}  // namespace Orvane::Toppleyard
