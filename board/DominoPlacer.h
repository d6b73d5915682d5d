#pragma once
// The board: the live layout and its mapping into the room, the domino
// objects that show it, the edit history, the open building tool, physics
// and knocking, and the track flows.
//
// One class; its members are defined where their subsystem lives:
//   board/DominoPlacer.cpp     mapping, spawning, clearing, undo and redo
//   board/ToolDispatch.cpp     opening and confirming building tools
//   playback/BoardPhysics.cpp  physics on and off, knocking, counting, the move home
//   tracks/TrackFlows.cpp      save, open and new

#include <string>
#include <vector>

#include "board/TextHistory.h"
#include "model/Domino.h"
#include "model/DominoLayout.h"
#include "platform/Component.h"
#include "platform/World.h"

namespace ty {
class SplineUser;
class RigidBody;
class MeshRenderer;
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
    Vec3 GetLastDomPosition(bool worldSpace) const;
    Quat GetLastDomRotation(bool worldSpace) const;
    // Returns every domino object to the pool; the layout stays.
    void ClearObjects();
    // Empties the layout and both stacks; objects are not touched.
    void ClearLayout();
    // Starts afresh with the single start domino.
    void ClearBoard();
    // Gives every normal domino the current material, keeping its colour;
    // previews keep their own look.
    void UpdateMaterial();
    // "Flow", "Random" or "Solid"; any other text changes nothing.
    void SetColorMode(const std::string& newMode);
    // The board as preview dominoes (while it is moved), then normal again.
    void StartMovingScene();
    void FinishMovingScene();
    int32_t GetDominoCount() const { return static_cast<int32_t>(currentLayout.layout.size()); }

    // ---- edit history ----
    void Undo();
    void Redo();
    std::string GetLayoutSerialized() const;

    // ---- tool dispatch ----
    void EnterSplineMode(ty::SplineUser* spline);
    void ConfirmSpline(ty::SplineUser* spline);
    void DrawSmoothLine();
    void DrawEditableCurve();
    void ConfirmSmoothLine();
    void ConfirmCustomCurve();
    void DrawProcedural();
    void ConfirmProcedural(std::vector<Domino> D);

    // ---- physics and knocking ----
    void HandleToppled();
    int32_t GetToppledCount() const { return toppledCount; }
    // Knocks the given domino body, or the first domino when null.
    void Knock(ty::RigidBody* targetDomino);
    void ResetDominoes(bool thenKnock, float duration);
    ty::Sequence MoveDominoesIntoPlace(bool thenKnock, float duration);

    // ---- track flows ----
    void SaveTrack();
    void LoadTrack();
    void NewTrack();
    void LoadTrackCallback(const std::string& data);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PlaceStartDomino();
    void LayoutDominoes(std::vector<Domino> D);
    ty::Sequence SpawnDominoesSequence(float loopDelay, bool overrideIsPlaced, bool previewMode);
    void StartSpawnPass(float loopDelay, bool overrideIsPlaced, bool previewMode);
    void SpawnDominoes() { StartSpawnPass(0.05f, false, false); }
    void SpawnDominoesInstant(bool forcePlace) { StartSpawnPass(0, forcePlace, false); }
    void SpawnPreviewLayout() { StartSpawnPass(0, true, true); }
    // A normal domino's copy is dressed in the current material on every
    // spawn, whether it is new or reused.
    ty::Object* SpawnDom(Vec3 pos, Quat rot, Rgba col, bool previewMode);
    // The current material on `r`, in `colour`.
    void Dress(ty::MeshRenderer& r, Rgba colour) const;
    Vec3 GetWorldPositionFromLayout(Vec3 pos) const;
    Quat GetWorldRotationFromLayout(Quat rot) const;
    Rgba ColorFor(const Domino& d);
    // Replaces the layout by one read from history text, as undo and redo do.
    void RestoreFromText(const std::string& text);

    void HandleToolModeChange(ToolMode oldMode, ToolMode newMode);
    void PlaceTempCurve();
    void DestroyTempCurve();

    void EnableDominoPhysics();
    void DisableDominoPhysics();
    void ResetDominoBehaviors();
    ty::Sequence KnockSequence(ty::ObjectHandle target);

    void LoadTrackConfirm();
    void NewTrackConfirm();

    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
