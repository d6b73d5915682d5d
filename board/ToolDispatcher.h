#pragma once
// The board's dispatch of building tools: when the tool mode changes, the open
// tool object goes and the new mode's tool (tools/ToolTable) opens where the
// next run starts, as a copy of its template at the world pose of the last
// domino (or of the anchor, DominoPlacer::anchor); when a tool
// confirms, its run is appended as one edit, dropped in, and the same tool
// opens again at the new end of the track.
//
// A plain part of the board (DominoPlacer), which owns it and forwards to it.
// At most one tool object exists at a time: a child of the board object, held
// in the board's `tempCurve`.

#include <vector>

#include "model/Domino.h"

namespace ty {
class Object;
struct Prefab;
class SplineUser;
}  // namespace ty

namespace Orvane::Toppleyard {

class DominoPlacer;

class ToolDispatcher {
public:
    explicit ToolDispatcher(DominoPlacer& board) : board_(board) {}
    ToolDispatcher(const ToolDispatcher&) = delete;
    ToolDispatcher& operator=(const ToolDispatcher&) = delete;

    // The tool manager's change event: closes the open tool, opens the one
    // of `newMode`, and shows the colour panel and hides the placement marker
    // while a tool is open (the reverse for NONE).
    void HandleToolModeChange(ToolMode oldMode, ToolMode newMode);
    void EnterSplineMode(ty::SplineUser* spline);
    void ConfirmSpline(ty::SplineUser* spline);
    void DrawSmoothLine();
    void DrawEditableCurve();
    void ConfirmSmoothLine();
    void ConfirmCustomCurve();
    void DrawProcedural();
    void ConfirmProcedural(std::vector<Domino> D);

private:
    // Opens the tool of `mode` at the end of the track (nothing for NONE).
    void OpenTool(ToolMode mode);
    // A copy of `tool` at the last domino's world pose, as the open tool.
    ty::Object* OpenAtTrackEnd(const ty::Prefab& tool);
    // Appends the shape sampled where it lies as one edit (an empty one
    // without a shape).
    void LayoutSpline(ty::SplineUser* spline);
    // Lays the open curve tool's curve as one edit and closes the tool.
    void PlaceTempCurve();
    void DestroyTempCurve();

    DominoPlacer& board_;
};

}  // namespace Orvane::Toppleyard
