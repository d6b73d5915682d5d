#pragma once
// The game's sounds, synthesised at start-up: nothing is loaded from files.
// Every function is deterministic (fixed seeds) and returns clips at
// kAudioSampleRate with a peak below 1.

#include <vector>

#include "platform/audio/SoundClip.h"

namespace ty {

// Short wooden clicks (about 80 ms, mono), `variants` slightly different
// knocks so a falling chain does not sound like one sample repeated. The clips
// are bright; the player darkens quiet hits with its filter (HitCutoffHz).
std::vector<SoundClipPtr> SynthesizeDominoHits(int variants = 4);

// A soft, low landing tap (about 150 ms, mono) for a domino set down on the board.
SoundClipPtr SynthesizeDominoPlace();

// A rising four-note chime (about 2.2 s, stereo) for a finished chain.
SoundClipPtr SynthesizeToppledChime();

// A calm loop of pad chords, bass and marimba (25.6 s, stereo) whose end runs
// into its start without a seam: tails of the last notes are folded into the
// beginning, so playing it back to back is continuous.
SoundClipPtr SynthesizeMusicLoop();

// The low-pass corner for a hit played at `volume` (0..1): quiet hits are dull,
// loud ones keep their full brightness.
float HitCutoffHz(float volume);

}  // namespace ty
