#pragma once
// The game's sounds, synthesised at start-up from the engine's building blocks
// (platform/audio/Synthesis.h): nothing is loaded from files. Every function is
// deterministic (fixed seeds) and returns clips at ty::kAudioSampleRate with a peak below 1.

#include <vector>

#include "platform/audio/SoundClip.h"

namespace Orvane::Toppleyard {

// Short wooden clicks (about 80 ms, mono), `variants` slightly different
// knocks so a falling chain does not sound like one sample repeated. The clips
// are bright; the player darkens quiet hits with its filter (ty::HitCutoffHz).
std::vector<ty::SoundClipPtr> SynthesizeDominoHits(int variants = 4);

// A soft, low landing tap (about 150 ms, mono) for a domino set down on the board.
ty::SoundClipPtr SynthesizeDominoPlace();

// A rising four-note chime (about 2.2 s, stereo) for a finished chain.
ty::SoundClipPtr SynthesizeToppledChime();

// A calm loop of pad chords, bass and marimba (25.6 s, stereo) whose end runs
// into its start without a seam: tails of the last notes are folded into the
// beginning, so playing it back to back is continuous.
ty::SoundClipPtr SynthesizeMusicLoop();

}  // namespace Orvane::Toppleyard
