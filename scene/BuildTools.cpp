// The building tools' templates: the preset-curve placer, the diamond placer
// and the editable curve, each with its own confirm and done controls, the
// end-point arrow they share, and the eraser and build-from-here with a done.

#include "platform/spline/SplineComponents.h"
#include "platform/spline/SplinePresets.h"
#include "scene/InterfaceLayout.h"
#include "scene/Scene.h"
#include "stage/GameIcons.h"
#include "stage/GameMeshes.h"
#include "tools/BuildFrom.h"
#include "tools/CurveEditor.h"
#include "tools/Eraser.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplinePlacer.h"

namespace Orvane::Toppleyard {

namespace {

// Where the editable curve's points start, in the tool's space (origin at the
// last domino, +z along the track). The smooth line never moves its control
// point: straight ahead of the last domino, it makes the line leave the track
// straight and bend gently towards the end point.
const Vec3 kInitialControlPoint{0, 0, 0.1f};
const Vec3 kInitialEndPoint{0, 0, 0.3f};

struct ToolControls {
    ty::ui::Button* confirm = nullptr;
    ty::ui::Button* done = nullptr;
};

// The controls a tool brings: a panel "tool" with "confirm" and "done".
ToolControls BuildToolControls(ty::Object& root, const std::string& confirmLabel) {
    using namespace ui_build;
    auto* panel = Panel(&root, "tool", {});
    ToolControls c;
    c.done = Button(&panel->object(), "done", "Done", {0, 20, 260, ty::ui::kMinTouchSize},
                    ty::ui::Style::Pill, ToIcon(GameIcon::Done));
    c.confirm = Button(&panel->object(), "confirm", confirmLabel, {0, 10, 660, 140},
                       ty::ui::Style::Pill, ToIcon(GameIcon::Confirm));
    c.confirm->primary = true;
    // Above the round buttons upright; beside them, at the left, turned.
    ArrangeByLayout(panel->object(), [panel, c](const InterfaceLayout& l) {
        panel->rect = l.toolBar;
        const float left = l.safe.x + (l.landscape ? InterfaceLayout::kMargin : 60);
        c.done->rect.x = left - l.toolBar.x;
        c.confirm->rect.x = c.done->rect.right() + 40;
        const float end = l.landscape ? l.toolBar.right() : l.safe.right() - 60;
        c.confirm->rect.w = std::min(660.0f, end - l.toolBar.x - c.confirm->rect.x);
    });
    return c;
}

// The controls of a tool without a confirm: a panel "tool" with "done".
ty::ui::Button* BuildDoneControl(ty::Object& root) {
    using namespace ui_build;
    auto* panel = Panel(&root, "tool", {});
    ty::ui::Button* done =
        Button(&panel->object(), "done", "Done", {0, 20, 260, ty::ui::kMinTouchSize},
               ty::ui::Style::Pill, ToIcon(GameIcon::Done));
    ArrangeByLayout(panel->object(), [panel, done](const InterfaceLayout& l) {
        panel->rect = l.toolBar;
        done->rect.x = l.safe.x + (l.landscape ? InterfaceLayout::kMargin : 60) - l.toolBar.x;
    });
    return done;
}

ty::Object* PreviewHolder(ty::Object& root) {
    return root.world().CreateObject("Previews", &root);
}

ty::SplineNode* MakeNode(ty::Object& root, const std::string& name, Vec3 localPosition,
                         ty::SplineComputer* computer, std::size_t pointIndex) {
    ty::Object* o = root.world().CreateObject(name, &root);
    o->SetLocalPosition(localPosition);
    auto* node = o->AddComponent<ty::SplineNode>();
    node->connections.push_back({computer, pointIndex});
    return node;
}

}  // namespace

void BuildTools(ty::World&, SceneContent& content) {
    const ty::Prefab* arrow = &content.endPointArrow;
    content.endPointArrow = {"EndPointArrow", [](ty::Object& root) {
                                 auto* r = root.AddComponent<ty::MeshRenderer>();
                                 r->mesh = ToMeshKind(GameMesh::Arrow);
                                 // Hidden until the first preview has placed it.
                                 r->SetEnabled(false);
                             }};

    content.splinePlacer = {"SplinePlacer", [arrow](ty::Object& root) {
                                auto* placer = root.AddComponent<SplinePlacer>();
                                placer->previewHolder = PreviewHolder(root);
                                placer->endPointArrowModel = arrow;
                                ToolControls c = BuildToolControls(root, "Add dominoes");
                                c.confirm->onClick.Subscribe([placer]() { placer->Confirm(); });
                                c.done->onClick.Subscribe([placer]() { placer->HandleDone(); });
                            }};

    content.proceduralPlacer = {"ProceduralPlacer", [arrow](ty::Object& root) {
                                    auto* placer = root.AddComponent<ProceduralPlacer>();
                                    placer->previewHolder = PreviewHolder(root);
                                    placer->endPointArrowModel = arrow;
                                    ToolControls c = BuildToolControls(root, "Add diamond");
                                    c.confirm->onClick.Subscribe([placer]() { placer->Confirm(); });
                                    c.done->onClick.Subscribe([placer]() { placer->HandleDone(); });
                                }};

    content.curveEditable = {
        "CurveEditable", [arrow](ty::Object& root) {
            // The editor first: it moves the nodes before their own updates run.
            auto* editor = root.AddComponent<CurveEditor>();
            editor->endPointArrowModel = arrow;
            editor->previewHolder = PreviewHolder(root);

            // The curve starts at the tool's origin pinned to leave along +z.
            ty::Object* curve = root.world().CreateObject("Curve", &root);
            auto* computer = curve->AddComponent<ty::SplineComputer>();
            computer->SetPoints(
                ty::MakeEditableCurve(kInitialControlPoint, kInitialEndPoint).Points());
            auto* user = curve->AddComponent<ty::SplineUser>();
            user->spline = computer;

            editor->endPoint =
                MakeNode(root, "EndPoint", kInitialEndPoint, computer, ty::kEditableEndIndex);
            editor->controlPoint = MakeNode(root, "ControlPoint", kInitialControlPoint, computer,
                                            ty::kEditableControlIndex);

            ty::Object* tubeObject = root.world().CreateObject("Tube", &root);
            auto* tubeRenderer = tubeObject->AddComponent<ty::MeshRenderer>();
            tubeRenderer->mesh = ty::MeshKind::Custom;
            tubeRenderer->material.color = {1, 1, 1, 0.8f};
            auto* tube = tubeObject->AddComponent<ty::TubeGenerator>();
            tube->spline = computer;

            ToolControls c = BuildToolControls(root, CurveEditor::kSetEndpointText);
            editor->buttonText = c.confirm;
            c.confirm->onClick.Subscribe([editor]() { editor->HandleConfirmButton(); });
            c.done->onClick.Subscribe([editor]() { editor->HandleDone(); });
        }};

    // The tools that take the finger on the room bring only a Done.
    ty::Event<>* tap = &content.screenTap;
    content.eraser = {"Eraser", [tap](ty::Object& root) {
                          auto* eraser = root.AddComponent<Eraser>();
                          eraser->screenTap = tap;
                          ty::ui::Button* done = BuildDoneControl(root);
                          done->onClick.Subscribe([eraser]() { eraser->HandleDone(); });
                      }};
    content.buildFrom = {"BuildFrom", [tap](ty::Object& root) {
                             auto* from = root.AddComponent<BuildFrom>();
                             from->screenTap = tap;
                             ty::Object* mark = root.world().CreateObject("Mark", &root);
                             from->mark = mark->AddComponent<ty::MeshRenderer>();
                             from->mark->mesh = ToMeshKind(GameMesh::Marker);
                             from->mark->material.color = {1.0f, 0.55f, 0.16f, 0.9f};
                             from->mark->SetEnabled(false);
                             ty::ui::Button* done = BuildDoneControl(root);
                             done->onClick.Subscribe([from]() { from->HandleDone(); });
                         }};
}

}  // namespace Orvane::Toppleyard
