#pragma once
// The board's mapping into the room and the domino objects that show its
// layout: the spawn passes, clearing, the material and colour refresh, and
// the preview dominoes shown while the board moves.
//
// A plain part of the board (DominoPlacer), which owns it and forwards to it.
// It works on the board's fields: it keeps `dominoObjects` in step with
// `currentLayout` (object i shows record i) and sets `firstDomino` at the end
// of each normal spawn pass. Its spawn passes are sequences owned by the
// board, so they end with it.

#include <string>
#include <vector>

#include "model/Domino.h"
#include "model/Types.h"
#include "platform/Object.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"

namespace ty {
class MeshRenderer;
class Object;
}  // namespace ty

namespace Orvane::Toppleyard {

class DominoPlacer;

class BoardSpawner {
public:
    explicit BoardSpawner(DominoPlacer& board) : board_(board) {}
    BoardSpawner(const BoardSpawner&) = delete;
    BoardSpawner& operator=(const BoardSpawner&) = delete;

    // Board space to world.
    Vec3 GetWorldPositionFromLayout(Vec3 pos) const;
    Quat GetWorldRotationFromLayout(Quat rot) const;
    // The last record's pose (the origin and the identity without a record).
    Vec3 GetLastDomPosition(bool worldSpace) const;
    Quat GetLastDomRotation(bool worldSpace) const;

    // Appends the single start record directly (no edit) and drops it in.
    void PlaceStartDomino();
    // Starts a spawn pass: every record not yet placed (or every record with
    // `overrideIsPlaced`) gets an object, one per `loopDelay` real seconds
    // (all at once for 0), dropped in unless `overrideIsPlaced`.
    void StartSpawnPass(float loopDelay, bool overrideIsPlaced, bool previewMode);
    void SpawnDominoes() { StartSpawnPass(0.05f, false, false); }
    void SpawnDominoesInstant(bool forcePlace) { StartSpawnPass(0, forcePlace, false); }
    void SpawnPreviewLayout() { StartSpawnPass(0, true, true); }

    // Ends every drop-in at once: records the running spawn pass has not reached get
    // their objects now, and dominoes still dropping stand at home, so that a chain
    // knocked now has all its dominoes where the layout puts them. The pass then finds
    // every record placed and ends.
    void FinishDropIn();
    // The objects at `indices` (ascending) leave the board, as their records have: each
    // is taken back at once and a preview copy in its place fades out over kFadeSeconds
    // of real time. Object i shows record i again after it when no drop-in was running
    // (FinishDropIn first) and the same records went.
    void RemoveObjects(const std::vector<std::size_t>& indices);
    static constexpr float kFadeSeconds = 0.35f;
    // Shows the board's layout after it replaced `shown`, the records every object showed
    // (all placed: FinishDropIn first), touching only what differs: an object whose record
    // is still there, in the same order, keeps standing (the same object, its colour kept);
    // the objects of records that went go back to the pool, and the records that came get
    // new objects, standing at home at once. An object that is not a normal domino standing
    // at home (a preview, a toppled body) is replaced like a changed record.
    void ShowReplacedLayout(const std::vector<Domino>& shown);
    // Every object back to the pool, every record unplaced; the layout stays.
    void ClearObjects();
    // The layout and both stacks emptied; objects are not touched.
    void ClearLayout();
    // Objects and layout cleared, then the start domino placed.
    void ClearBoard();
    void UpdateMaterial();
    void SetColorMode(const std::string& newMode);
    void StartMovingScene();
    void FinishMovingScene();

private:
    ty::Sequence SpawnDominoesSequence(float loopDelay, bool overrideIsPlaced, bool previewMode);
    // A normal domino's copy is dressed in the current material on every
    // spawn, whether it is new or reused.
    ty::Object* SpawnDom(Vec3 pos, Quat rot, Rgba col, bool previewMode);
    // The current material on `r`, in `color`.
    void Dress(ty::MeshRenderer& r, Rgba color) const;
    Rgba ColorFor(const Domino& d);
    // Whether object `o` can go on showing an unchanged record: a normal domino whose
    // body stands at home.
    bool StandsAtHome(const ty::Object& o) const;

    DominoPlacer& board_;
    // The drop-ins started since the last FinishDropIn or ClearObjects (those long
    // finished included: their bodies stand at home while the board is built).
    struct Drop {
        ty::ObjectHandle body;
        ty::TweenId tween;
    };
    std::vector<Drop> dropping_;
};

}  // namespace Orvane::Toppleyard
