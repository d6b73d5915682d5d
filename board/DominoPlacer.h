#pragma once
// The board: the live layout and its mapping into the room, the domino
// objects that show it, the edit history, the open building tool, physics
// and knocking, and the track flows.
//
// One component with one public surface; its operations forward to plain
// parts it owns, each in the folder of its subsystem:
//   board/BoardSpawner      mapping, spawning, clearing, material and colour
//   board/BoardHistory      recording edits, undo and redo, the autosave
//   board/ToolDispatcher    opening and confirming building tools
//   playback/BoardPhysics   the fall (play's physics), knocking, counting, the move home
//   tracks/TrackFlows       save, open, new and the printed plan
// The parts work on the fields below, which other components read.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardHistory.h"
#include "board/BoardSpawner.h"
#include "board/TextHistory.h"
#include "board/ToolDispatcher.h"
#include "model/Domino.h"
#include "model/DominoLayout.h"
#include "platform/Component.h"
#include "platform/World.h"
#include "playback/BoardPhysics.h"
#include "tracks/TrackFlows.h"

namespace ty {
class SplineUser;
class RigidBody;
}  // namespace ty

namespace Orvane::Toppleyard {

class SceneController;

class DominoPlacer : public ty::Component {
public:
    // ---- set in the scene ----
    const ty::Prefab* dominoModel = nullptr;       // one normal domino
    const ty::Prefab* previewModel = nullptr;      // one preview domino
    const ty::Prefab* splinePlacer = nullptr;      // the preset-curve tool
    const ty::Prefab* proceduralPlacer = nullptr;  // the diamond tool
    std::string domPlacementSound;                 // sound group of a landing domino
    Vec3 knockImpulse;  // impulse of a knock, in the domino body's own axes

    // ---- state ----
    std::vector<ty::Object*> dominoObjects;  // object i shows record i of the layout
    DominoLayout currentLayout;
    TextHistory undoStack;  // layout texts to go back to, latest on top
    TextHistory redoStack;  // layout texts to go forward to, latest undone on top
    int32_t toppledCount = 0;
    ty::Object* firstDomino = nullptr;  // the first object of the last normal spawn pass
    ty::Object* tempCurve = nullptr;    // the open building tool's object, or null

    // ---- mapping and spawning ----
    Vec3 GetLastDomPosition(bool worldSpace) const {
        return spawner_.GetLastDomPosition(worldSpace);
    }
    Quat GetLastDomRotation(bool worldSpace) const {
        return spawner_.GetLastDomRotation(worldSpace);
    }
    // Returns every domino object to the pool; the layout stays.
    void ClearObjects() { spawner_.ClearObjects(); }
    // Empties the layout and both stacks; objects are not touched.
    void ClearLayout() { spawner_.ClearLayout(); }
    // Starts afresh with the single start domino.
    void ClearBoard() { spawner_.ClearBoard(); }
    // Gives every normal domino the current material, keeping its colour;
    // previews keep their own look.
    void UpdateMaterial() { spawner_.UpdateMaterial(); }
    // "Flow", "Random" or "Solid"; any other text changes nothing.
    void SetColorMode(const std::string& newMode) { spawner_.SetColorMode(newMode); }
    // The board as preview dominoes (while it is moved), then normal again.
    void StartMovingScene() { spawner_.StartMovingScene(); }
    void FinishMovingScene() { spawner_.FinishMovingScene(); }
    int32_t GetDominoCount() const { return static_cast<int32_t>(currentLayout.layout.size()); }

    // ---- editing the track ----
    // Removes the records at `indices` (any order) as one edit, undoable like any other;
    // their dominoes fade out and the first record left is the chain's first domino.
    // The board keeps at least one domino. Returns how many records went.
    std::size_t RemoveDominoes(std::vector<std::size_t> indices);
    // The record the next run continues from; null for the last record (the default).
    // Cleared when a run is added, the layout is replaced (undo, redo, open, new) or
    // dominoes are removed.
    std::optional<std::size_t> anchor() const;
    // Sets the anchor; an index past the last record, or the last record itself, is null.
    void SetAnchor(std::optional<std::size_t> index);
    // Where record `index` stands in the room (the origin for an index past the end).
    Vec3 GetRecordWorldPosition(std::size_t index) const;
    // The pose the next run starts from: the anchor record's, else the last record's.
    Vec3 GetRunStartPosition(bool worldSpace) const;
    Quat GetRunStartRotation(bool worldSpace) const;

    // ---- edit history ----
    void Undo() { history_.Undo(); }
    void Redo() { history_.Redo(); }
    ty::Result<std::string> GetLayoutSerialized() const { return history_.GetLayoutSerialized(); }

    // ---- tool dispatch ----
    void EnterSplineMode(ty::SplineUser* spline) { tools_.EnterSplineMode(spline); }
    void ConfirmSpline(ty::SplineUser* spline) { tools_.ConfirmSpline(spline); }
    void DrawSmoothLine() { tools_.DrawSmoothLine(); }
    void DrawEditableCurve() { tools_.DrawEditableCurve(); }
    void ConfirmSmoothLine() { tools_.ConfirmSmoothLine(); }
    void ConfirmCustomCurve() { tools_.ConfirmCustomCurve(); }
    void DrawProcedural() { tools_.DrawProcedural(); }
    void ConfirmProcedural(std::vector<Domino> D) { tools_.ConfirmProcedural(std::move(D)); }

    // ---- physics and knocking ----
    void HandleToppled() { physics_.HandleToppled(); }
    int32_t GetToppledCount() const { return toppledCount; }
    // Knocks the given domino body, or the first domino when null.
    void Knock(ty::RigidBody* targetDomino) { physics_.Knock(targetDomino); }
    // The fall play runs (BoardPhysics::fall), or null.
    const ChainPhysics* Fall() const { return physics_.fall(); }
    // A domino leaving the board ends a fall it takes part in.
    void DominoLeaving(const DominoBehavior& domino) { physics_.DominoLeaving(domino); }
    int32_t CountOverlappingDominoes() const { return physics_.CountOverlappingDominoes(); }
    int32_t OverlappingAtKnock() const { return physics_.overlappingAtKnock(); }
    int32_t LeftOutDominoes() const { return physics_.leftOutDominoes(); }
    // The recorded fall and its replay (BoardPhysics).
    const FallRecording& FallRecord() const { return physics_.recording(); }
    bool CanReplay() const { return physics_.CanReplay(); }
    bool BeginReplay() { return physics_.BeginReplay(); }
    bool Replaying() const { return physics_.replaying(); }
    void ShowReplayAt(std::uint64_t step) { physics_.ShowReplayAt(step); }
    void EndReplay() { physics_.EndReplay(); }
    void ResetDominoes(bool thenKnock, float duration) {
        physics_.ResetDominoes(thenKnock, duration);
    }
    ty::Sequence MoveDominoesIntoPlace(bool thenKnock, float duration) {
        return physics_.MoveDominoesIntoPlace(thenKnock, duration);
    }

    // ---- track flows ----
    void SaveTrack() { flows_.SaveTrack(); }
    void LoadTrack() { flows_.LoadTrack(); }
    void NewTrack() { flows_.NewTrack(); }
    void LoadTrackCallback(DominoLayout layout) { flows_.LoadTrackCallback(std::move(layout)); }
    void LoadTrackCallback(const std::string& data) { flows_.LoadTrackCallback(data); }
    void ExportPlan() { flows_.ExportPlan(); }
    PlanTrack PlanOfBoard(const std::string& name) const { return flows_.PlanOfBoard(name); }
    void ShareTrack() { flows_.ShareTrack(); }
    void OpenFromFile() { flows_.OpenFromFile(); }
    void OpenPickedFile(const std::string& fileName, std::string bytes, std::uintmax_t fileSize) {
        flows_.OpenPickedFile(fileName, std::move(bytes), fileSize);
    }
    void OpenDroppedFile(const std::string& path) { flows_.OpenDroppedFile(path); }
    void OpenTrackLink(const std::string& fragment) { flows_.OpenTrackLink(fragment); }
    void TellShared(const std::string& what, const std::string& outcome,
                    const std::string& detail) {
        flows_.TellShared(what, outcome, detail);
    }

    // ---- checks ----
    // What is out of step on the board, or "" when all holds: object i shows record i
    // (one object per placed record, the placed ones first, each standing at its record's
    // world position while no fall runs), the chain's first domino is the first object, the
    // open tool is a live child of the board, and the pool's idle copies are in the pool.
    // Builds without checks (TY_CHECKS_ON 0) check nothing and return "".
    std::string Validate() const;

    void Awake() override;
    void Start() override;
    // Shows the fall: the dominoes that moved in this frame's physics steps.
    void Update() override { physics_.ShowFall(); }
    void OnDestroy() override;

private:
    friend class BoardSpawner;
    friend class BoardHistory;
    friend class ToolDispatcher;
    friend class BoardPhysics;
    friend class TrackFlows;

    // The hub, found at wake; the parts reach the board's peers through it.
    SceneController& hub() const { return *controller; }

    SceneController* controller = nullptr;  // found at wake; a scene without one is a fault
    std::optional<std::size_t> anchor_;     // see anchor()
    BoardSpawner spawner_{*this};
    BoardHistory history_{*this};
    ToolDispatcher tools_{*this};
    BoardPhysics physics_{*this};
    TrackFlows flows_{*this};
};

}  // namespace Orvane::Toppleyard
