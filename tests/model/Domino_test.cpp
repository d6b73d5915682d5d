#include "model/Domino.h"

#include <gtest/gtest.h>

#include <string_view>

namespace Orvane::Toppleyard {
namespace {

TEST(ToolModeNames, EveryValueHasItsNameAndParsesBack) {
    constexpr std::string_view kNames[] = {"NONE",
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
    for (int32_t value = 0; value <= 12; ++value) {
        auto mode = static_cast<ToolMode>(value);
        EXPECT_EQ(ToolModeName(mode), kNames[value]);
        EXPECT_EQ(ParseToolMode(kNames[value]), mode);
    }
}

TEST(ColorModeNames, EveryValueHasItsNameAndParsesBack) {
    EXPECT_EQ(ColorModeName(ColorMode::FLOW), "FLOW");
    EXPECT_EQ(ColorModeName(ColorMode::RANDOM), "RANDOM");
    EXPECT_EQ(ColorModeName(ColorMode::SOLID), "SOLID");
    for (auto mode : {ColorMode::FLOW, ColorMode::RANDOM, ColorMode::SOLID})
        EXPECT_EQ(ParseColorMode(ColorModeName(mode)), mode);
}

TEST(ModeNames, OtherTextAndValuesAreNotModes) {
    for (std::string_view text : {"", "straight", "STRAIGHT ", "SOLIDX", "2"}) {
        EXPECT_FALSE(ParseToolMode(text).has_value()) << text;
        EXPECT_FALSE(ParseColorMode(text).has_value()) << text;
    }
    EXPECT_EQ(ToolModeName(static_cast<ToolMode>(13)), "");
    EXPECT_EQ(ToolModeName(static_cast<ToolMode>(-1)), "");
    EXPECT_EQ(ColorModeName(static_cast<ColorMode>(3)), "");
}

}  // namespace
}  // namespace Orvane::Toppleyard
