#include "harness/Game.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard::testing {
namespace {

// A front end that restarts its game (the page, on another AR provider) keeps one
// sound manager for all of them.
TEST(Game, GamesOneAfterAnotherPlayThroughTheSoundManagerTheyAreGiven) {
    ty::AudioManager audio;
    GameOptions options = TestOptions();
    options.audio = &audio;
    auto knockedDown = [&] {
        const auto played = audio.Played();
        return std::count(played.begin(), played.end(), "DominoesToppled");
    };
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        TestGame g(options);
        EXPECT_EQ(&g.game().audio(), &audio);
        ASSERT_TRUE(g.PlaceBoard());
        ASSERT_TRUE(
            g.Run("press addDominoBtn/open\ntoggle segments/STRAIGHT on\n"
                  "press tool/confirm\nwait 1\npress tool/done\npress playbtn/play\n"
                  "until board.toppled == 11 20\nwait 1"));
        EXPECT_EQ(knockedDown(), game);
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard::testing
