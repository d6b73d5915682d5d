#pragma once
// The board's playback: rigid-body physics on and off for all of its
// dominoes, knocking one with a small impulse, counting the topples they
// report, and the move of every domino back to its standing place.
//
// Switching physics on leaves out the dominoes that stand inside one before
// them (FindDominoOverlaps, as the check and simulate do): their bodies are
// switched off until the move home switches them on again, kinematic.
//
// A plain part of the board (DominoPlacer), which owns it and forwards to it.
// It works on the board's `dominoObjects`, `toppledCount`, `firstDomino` and
// `knockImpulse` (a value the scene sets); its knocks and moves are sequences
// owned by the board, so they end with it. Several may overlap; each
// completes its own steps.

#include <cstdint>

#include "model/Types.h"
#include "platform/Object.h"
#include "platform/Sequence.h"

namespace ty {
class RigidBody;
}

namespace Orvane::Toppleyard {

class DominoPlacer;

// Where a standing domino's body sits under its root: at its origin, turned so
// that its local +z is up and its local -y points along the track.
inline constexpr Vec3 kDominoBodyHomePosition{0, 0, 0};
inline constexpr Vec3 kDominoBodyHomeEuler{-90, 0, 0};

// Two dominoes whose boxes reach into each other deeper than this stand
// inside one another: far beyond float rounding and the dominoes' resting
// contacts, a small share of a domino's thickness.
inline constexpr float kOverlapDepthMetres = 0.001f;

// How many dominoes the move back into place sends home per frame: the frame
// time times the dominoes per second of `duration`, rounded half to even. 0
// or less means one domino per frame.
int32_t DominoesPerFrame(float frameDelta, int32_t dominoCount, float duration);

class BoardPhysics {
public:
    explicit BoardPhysics(DominoPlacer& board) : board_(board) {}
    BoardPhysics(const BoardPhysics&) = delete;
    BoardPhysics& operator=(const BoardPhysics&) = delete;

    // One more topple; "DominoesToppled" plays when every domino has fallen.
    void HandleToppled();
    // Switches physics on, then at the next physics step knocks the given
    // domino body, or the first domino when null.
    void Knock(ty::RigidBody* targetDomino);
    // How many of the board's dominoes stand inside another domino where
    // they stand at home (their boxes reach into each other by more than
    // kOverlapDepthMetres; FindDominoOverlaps).
    int32_t CountOverlappingDominoes() const;
    // The dominoes the last knock found standing inside another.
    int32_t overlappingAtKnock() const { return overlapping_; }
    // The dominoes the last knock left out of the fall, standing inside one
    // before them; 0 once they are sent home.
    int32_t leftOutDominoes() const { return leftOut_; }
    // Starts MoveDominoesIntoPlace on the board.
    void ResetDominoes(bool thenKnock, float duration);
    // Every domino back home over about `duration` seconds, last first, with
    // the scene paused meanwhile; then the count is reset and, with
    // `thenKnock`, the first domino knocked.
    ty::Sequence MoveDominoesIntoPlace(bool thenKnock, float duration);

private:
    void EnableDominoPhysics();
    void DisableDominoPhysics();
    void ResetDominoBehaviors();
    ty::Sequence KnockSequence(ty::ObjectHandle target);
    // Tells the player, once for each new count that the last switch to
    // physics found, that dominoes stand inside one another.
    void ReportOverlappingDominoes();

    DominoPlacer& board_;
    int32_t reportedOverlaps_ = 0;
    int32_t overlapping_ = 0;  // found by the last switch to physics
    int32_t leftOut_ = 0;
};

}  // namespace Orvane::Toppleyard
