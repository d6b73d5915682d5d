#pragma once
// The game's sound groups and playlist, by the names the game plays them by:
// "DominoHit" (a domino striking another), "DominoPlace" (a domino landing),
// "DominoesToppled" (the whole chain down) and the playlist "Music".

namespace ty {
class AudioManager;
}

namespace Orvane::Toppleyard {

// Installs the synthesised sounds. The clips are built once per process and
// shared by every manager.
void RegisterSounds(ty::AudioManager& audio);
// Installs the same names without sound (fast, quiet tests).
void RegisterSilentSounds(ty::AudioManager& audio);

}  // namespace Orvane::Toppleyard
