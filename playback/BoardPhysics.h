#pragma once
// The board's playback: the fall of its dominoes, knocking one with a small
// impulse, counting the topples they report, and the move of every domino back
// to its standing place.
//
// Play is one fall (ChainPhysics), the one the "will it fall?" check and
// `simulate` run: the first knock captures the board as the check captures it
// (CaptureChainSetup) and makes the fall, which then takes one step with each of
// the game's fixed physics steps, so pause, slow motion and the frame rate
// change only how many steps run in a frame. Once a frame the domino bodies
// that moved take their poses from it; its begun contacts play the hit sounds
// and its rest rule freezes the toppled dominoes. The game's own world keeps
// each domino's body kinematic, following the object, for the rays of a tap.
// A later knock, while the fall runs, knocks that domino of the same fall
// (fallen dominoes stay where they lie, frozen); the move home ends it, and so
// does a domino of it leaving the board.
//
// The dominoes that stand inside one before them (FindDominoOverlaps) take no
// part: their game bodies are switched off until the move home switches them
// on again, kinematic.
//
// A plain part of the board (DominoPlacer), which owns it and forwards to it.
// It works on the board's `dominoObjects`, `toppledCount`, `firstDomino` and
// `knockImpulse` (a value the scene sets); the fall's steps and the moves are
// sequences owned by the board, so they end with it. Several moves may overlap;
// each completes its own steps.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/Types.h"
#include "platform/Object.h"
#include "platform/Sequence.h"
#include "playback/FallRecording.h"

namespace ty {
class RigidBody;
}

namespace Orvane::Toppleyard {

class ChainPhysics;
class DominoBehavior;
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
    explicit BoardPhysics(DominoPlacer& board);
    ~BoardPhysics();
    BoardPhysics(const BoardPhysics&) = delete;
    BoardPhysics& operator=(const BoardPhysics&) = delete;

    // One more topple; "DominoesToppled" plays when every domino has fallen.
    void HandleToppled();
    // Switches physics on (the fall starts, unless it runs), then once the next
    // physics step has run knocks the domino of the given body, or the first
    // domino when null.
    void Knock(ty::RigidBody* targetDomino);
    // The fall play runs, from the knock that starts it until the dominoes are
    // sent home or one of them leaves the board; null otherwise.
    const ChainPhysics* fall() const { return fall_.get(); }
    // The domino bodies that moved in the fall since the last call take their
    // bodies' poses; once a frame, after the physics steps.
    void ShowFall();
    // A domino is leaving the board (back to the pool, or destroyed): a fall
    // it takes part in ends where it is.
    void DominoLeaving(const DominoBehavior& domino);
    // Ends a running fall where it is, without the move home (the board going).
    void StopFall() { EndFall(false); }
    // How many of the board's dominoes stand inside another domino where
    // they stand at home (their boxes reach into each other by more than
    // kOverlapDepthMetres; FindDominoOverlaps).
    int32_t CountOverlappingDominoes() const;
    // The dominoes the last knock found standing inside another.
    int32_t overlappingAtKnock() const { return overlapping_; }
    // The dominoes the last knock left out of the fall, standing inside one
    // before them; 0 once they are sent home.
    int32_t leftOutDominoes() const { return leftOut_; }
    // ---- the recorded fall and its replay ----
    // The fall as recorded from its start: the poses of its bodies while they move
    // (FallRecording), kept until the next fall starts.
    const FallRecording& recording() const { return recording_; }
    // A replay can start: a fall runs (it has not been sent home) and has moved.
    bool CanReplay() const { return fall_ && recording_.started() && recording_.lastStep() > 0; }
    // Holds the fall where it is (no step of it runs) and shows its recording in its
    // place, from its start; false, changing nothing, when no replay can start.
    bool BeginReplay();
    bool replaying() const { return replaying_; }
    // While replaying: every domino of the fall as the fall had it after `step` steps.
    void ShowReplayAt(std::uint64_t step);
    // The fall goes on from where it was held, every domino shown as it is in it.
    void EndReplay();

    // Starts MoveDominoesIntoPlace on the board.
    void ResetDominoes(bool thenKnock, float duration);
    // Every domino back home over about `duration` seconds, last first, with
    // the scene paused meanwhile; then the count is reset and, with
    // `thenKnock`, the first domino knocked.
    ty::Sequence MoveDominoesIntoPlace(bool thenKnock, float duration);

private:
    // Starts the fall of the board's dominoes, unless one runs that has them all.
    void EnableDominoPhysics();
    void DisableDominoPhysics();
    void ResetDominoBehaviors();
    // The fall goes; `show` first gives the dominoes its last poses.
    void EndFall(bool show);
    ty::Sequence FallSteps();
    void StepFall();
    // Tells the player, once for each new count that the last switch to
    // physics found, that dominoes stand inside one another.
    void ReportOverlappingDominoes();

    DominoPlacer& board_;
    int32_t reportedOverlaps_ = 0;
    int32_t overlapping_ = 0;  // found by the last switch to physics
    int32_t leftOut_ = 0;
    std::unique_ptr<ChainPhysics> fall_;
    // Of each domino of the fall, in track order: its body object and behaviour,
    // valid while the fall runs (it ends before either leaves).
    std::vector<ty::Object*> fallBodies_;
    std::vector<DominoBehavior*> fallBehaviours_;
    ty::SequenceId fallSteps_ = 0;
    std::vector<std::size_t> moved_;
    // The dominoes that moved in the steps since the fall was last shown, each once.
    std::vector<std::size_t> unshown_;
    std::vector<std::uint8_t> unshownFlag_;
    std::vector<FallRecording::Move> stepMoves_;
    FallRecording recording_;
    bool replaying_ = false;
    std::vector<std::size_t> replayChanged_;
};

}  // namespace Orvane::Toppleyard
