#pragma once
// Helpers of the board's playback (playback/BoardPhysics.cpp).

#include <cstdint>

namespace Orvane::Toppleyard {

// How many dominoes the move back into place sends home per frame: the frame
// time times the dominoes per second of `duration`, rounded half to even. 0
// or less means one domino per frame.
int32_t DominoesPerFrame(float frameDelta, int32_t dominoCount, float duration);

}  // namespace Orvane::Toppleyard
