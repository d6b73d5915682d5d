/*
 * Exercises a palette component of six known colours on an object in a bare world. The rainbow
 * sequence must return them in order and start over, index lookups must clamp, and seeded random
 * draws must reach all six without advancing that sequence.
 */
#include "colour/ColorPal.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/World.h"

namespace Orvane::Toppleyard {
namespace {

struct PaletteWorld {
    ty::World world;
    ColorPal* pal = world.CreateObject("Palette")->AddComponent<ColorPal>();
    PaletteWorld() {
        // Red runs 0, 0.1 up to 0.5, so no two entries are equal and the red channel alone
        // identifies one.
        for (int i = 0; i < 6; ++i) pal->colors.push_back({static_cast<float>(i) / 10, 0, 0, 1});
    }
};

TEST(ColorPal, RainbowRunsThroughThePaletteAndWraps) {
    PaletteWorld w;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.pal->GetRainbow(), w.pal->colors[i]) << round << "/" << i;
    }
}

TEST(ColorPal, IndexPastTheEndGivesTheLastColor) {
    PaletteWorld w;
    struct Case {
        int index;
        int expected;
    };
    // Both ends clamp: 6 and 1000 give entry 5, and -3 gives entry 0.
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{6, 5}, Case{1000, 5}, Case{-3, 0}}) {
        EXPECT_EQ(w.pal->GetColor(c.index), w.pal->colors[c.expected]) << c.index;
    }
    w.pal->SelectColor(3);
    EXPECT_EQ(w.pal->GetSelectedIdx(), 3);
    EXPECT_EQ(w.pal->GetSelectedColor(), w.pal->colors[3]);
}

TEST(ColorPal, RandomColorsComeFromThePalette) {
    PaletteWorld w;
    w.world.SeedRandom(11);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        const Rgba c = w.pal->GetRandom();
        seen.insert(c.r);
        bool inPalette = false;
        for (const Rgba& p : w.pal->colors) inPalette |= p == c;
        EXPECT_TRUE(inPalette);
    }
    EXPECT_EQ(seen.size(), 6u);
    // Random draws do not move the flow sequence.
    EXPECT_EQ(w.pal->GetRainbow(), w.pal->colors[0]);
}

}  // namespace
}  // namespace Orvane::Toppleyard
