#include "app/PlayLoop.h"

#include <gtest/gtest.h>

#include <sstream>

#include "harness/Game.h"
#include "platform/Files.h"

namespace Orvane::Toppleyard::app::testing {

namespace {

// The window as `toppleyard play` opens it: the "will it fall?" check on a thread of its
// own, the sound on SDL's audio thread and the picture drawn by the GL driver every frame.
// The script builds, starts the check, cancels it by building on, and reads a verdict that
// play then bears out.
TEST(PlayLoopThreads, TheCheckRunsOnItsThreadInTheWindow) {
    const ty::TempFolder folder("ty-play-loop");
    ASSERT_FALSE(folder.path().empty());
    GameOptions options;
    options.dataFolder = folder.path();
    options.openAudioDevice = true;
    options.synthesizeSounds = false;
    options.echoLog = false;
    options.randomSeed = 11;
    options.checkWork = ty::WorkMode::Thread;
    options.screenWidth = 270;  // a quarter of the phone's size: the GL driver draws on the CPU
    options.screenHeight = 480;
    Game game(options);
    PlayLoopOptions loop;
    loop.frames = 1;
    loop.script = TOPPLEYARD_SOURCE_DIR "/tests/scenarios/will-it-fall.txt";
    std::ostringstream out, err;
    EXPECT_EQ(RunWindowed(game, loop, out, err), 0) << err.str();
}

}  // namespace

}  // namespace Orvane::Toppleyard::app::testing
