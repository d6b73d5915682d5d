// The building tools' templates: the preset-curve placer, the diamond placer
// and the editable curve, each with its own confirm and done controls.

#include "platform/spline/SplineComponents.h"
#include "platform/spline/SplinePresets.h"
#include "scene/Scene.h"
#include "tools/CurveEditor.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplinePlacer.h"

namespace Orvane::Toppleyard {

namespace {

// The controls a tool brings: a panel "tool" with "confirm" and "done".
ty::ui::Panel* BuildToolControls(ty::Object& root, const std::string& confirmLabel) {
    using namespace ui_build;
    auto* panel = Panel(&root, "tool", {0, 1500, 1080, 180});
    Button(&panel->object(), "done", "Done", {60, 40, 260, 120}, ty::ui::Style::Pill, "done");
    Button(&panel->object(), "confirm", confirmLabel, {360, 30, 660, 140}, ty::ui::Style::Pill,
           "confirm");
    return panel;
}

}  // namespace

void BuildTools(ty::World&, SceneContent& content) {
    content.splinePlacer = {"SplinePlacer", [](ty::Object& root) {
                                root.AddComponent<SplinePlacer>();
                                BuildToolControls(root, "Add dominoes");
                            }};
    content.proceduralPlacer = {"ProceduralPlacer", [](ty::Object& root) {
                                    root.AddComponent<ProceduralPlacer>();
                                    BuildToolControls(root, "Add diamond");
                                }};
    content.curveEditable = {"CurveEditable", [](ty::Object& root) {
                                 ty::Object* curve = root.world().CreateObject("Curve", &root);
                                 auto* computer = curve->AddComponent<ty::SplineComputer>();
                                 computer->SetPoints(
                                     ty::MakeEditableCurve({0.02f, 0, 0.15f}, {0, 0, 0.3f}).Points());
                                 auto* user = curve->AddComponent<ty::SplineUser>();
                                 user->spline = computer;
                                 root.AddComponent<CurveEditor>();
                                 BuildToolControls(root, "Tap to Set Endpoint");
                             }};
}

}  // namespace Orvane::Toppleyard
