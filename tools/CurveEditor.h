#pragma once
// The smooth-line and custom-curve editor. In phase 1 the curve's end point
// follows the floor cursor until a tap on the confirm control; for the custom
// curve the control point then follows it in phase 2 until a second tap. The
// last accepted tap has the board lay the curve (phase 3), which replaces this
// editor by a fresh one at the new end of the track. The curve shows as a
// tube with preview dominoes along it (strength 0.1 to 0.9, no fade-in) and
// an arrow at its end.

#include <vector>

#include "platform/Component.h"
#include "platform/World.h"
#include "tools/ToolPreview.h"

namespace ty {
class SplineComputer;
class SplineUser;
class SplineNode;
class TubeGenerator;
namespace ui {
class Button;
}
}  // namespace ty

namespace Orvane::Toppleyard {

class SceneController;

class CurveEditor : public ty::Component {
public:
    ty::SplineNode* endPoint = nullptr;      // attached to the curve's end point
    ty::SplineNode* controlPoint = nullptr;  // attached to the curve's control point
    ty::Object* previewHolder = nullptr;     // parent of the preview copies
    ty::ui::Button* buttonText = nullptr;    // the confirm control, whose label tells the phase
    bool skipPhase2 = false;                 // on for the smooth line: end point only
    const ty::Prefab* endPointArrowModel = nullptr;  // copied once as the end-point arrow

    static constexpr const char* kSetEndpointText = "Tap to Set Endpoint";
    static constexpr const char* kCompleteCurveText = "Tap to Complete Curve";
    // The smooth line runs forward only: an end point that is not at least one domino's
    // spacing ahead of the last domino (behind it, beside it, on it) gives no line, and
    // the label says so instead.
    static constexpr const char* kAimAheadText = "Aim ahead of the last domino";
    // Taps closer together than this (real seconds, whatever the time scale) count as one.
    static constexpr double kTapGuardSeconds = 0.4;

    // A tap on the confirm control: advances the phase unless it comes within
    // kTapGuardSeconds of real time after the last accepted tap of this editor, or the
    // smooth line cannot reach its end point (nothing is added then).
    void HandleConfirmButton();
    // Advances the phase without the guard.
    void NextPhase();
    // Leaves the tool: the mode becomes NONE.
    void HandleDone();

    int currentPhase() const { return phase; }
    // Whether the smooth line reaches its end point running forward (always true for the
    // custom curve, whose control point may turn it round).
    bool LineCanReach() const;
    std::size_t previewCount() const { return preview.count(); }
    // What the previewed run would do wrong where it would stand.
    const BuildWarnings& warnings() const { return preview.warnings(); }
    const std::vector<ty::Object*>& previewCopies() const { return preview.copies(); }
    ty::Object* endPointArrow() const { return preview.arrow(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void DrawPreview();
    void SetLabel(const char* text);

    SceneController* controller = nullptr;
    ty::SplineComputer* targetComputer = nullptr;
    ty::SplineUser* targetUser = nullptr;
    ty::TubeGenerator* tube = nullptr;
    ToolPreview preview;  // no fade-in
    int phase = 0;
    // Real time of the last accepted tap. Kept in double: real time grows
    // without bound and a float would lose the guard's resolution.
    double lastClickTime = 0;
    // The guard only follows an accepted tap, so the first tap on a new editor
    // always counts, however early in the game it comes.
    bool tapAccepted = false;
};

}  // namespace Orvane::Toppleyard
