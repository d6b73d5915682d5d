/*
 * Rebuilds the renderer's scene from the world's enabled mesh renderers, then adds the camera, the
 * light, the shadow setting and the board mat. Build empties the lists and hides the single marks
 * first, because AddRenderer only appends or switches on. The scene stays in the object between
 * calls, so list storage is reused, and camera and light values stay as they were when the content
 * has none.
 */
#include "app/SceneView.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "scene/Scene.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard::app {

namespace {

// The arrow mesh's length at size 1.
constexpr float kArrowLength = 0.12f;
// The board mat's diameter at size 1: a small mark under the board's origin, not a
// cover over the floor the track runs on.
constexpr float kBoardDiameter = 0.45f;

}  // namespace

// Unlit has no counterpart among these domino materials and is drawn as Matte. The return after
// the switch covers a value outside the named shadings.
DominoMaterial MaterialFor(ty::Shading shading) {
    switch (shading) {
        case ty::Shading::Matte:
        case ty::Shading::Unlit:
            return DominoMaterial::Matte;
        case ty::Shading::Glossy:
            return DominoMaterial::Glossy;
        case ty::Shading::Wood:
            return DominoMaterial::Wood;
    }
    return DominoMaterial::Glossy;
}

// Files one renderer under its mesh kind, with poses in world space. Dominoes, previews, arrows
// and tubes collect in lists; marker, cursor and board have one slot each, so the last renderer of
// such a kind wins.
void SceneView::AddRenderer(ty::MeshRenderer& r) {
    const ty::Object& o = r.object();
    switch (r.mesh) {
        case ty::MeshKind::Domino:
            scene_.dominoes.push_back(
                {o.position(), o.rotation(), r.material.color, MaterialFor(r.material.shading)});
            break;
        case ty::MeshKind::PreviewDomino: {
            Rgba c = r.material.color;
            // A ceiling, not a fixed value: a preview at 0.3 stays at 0.3, while an opaque one
            // drops to 0.45 and remains see-through.
            c.a = std::min(c.a, 0.45f);
            scene_.previewDominoes.push_back(
                {o.position(), o.rotation(), c, MaterialFor(r.material.shading)});
            break;
        }
        case ty::MeshKind::Arrow:
            scene_.arrows.push_back(
                {{o.position(), o.rotation()}, r.material.color, kArrowLength * r.size.z});
            // The arrow takes its length from the z size alone: size 2 gives 0.24.
            break;
        case ty::MeshKind::Marker:
            scene_.placementMarker.visible = true;
            scene_.placementMarker.pose = {o.position(), o.rotation()};
            scene_.placementMarker.color = r.material.color;
            break;
        case ty::MeshKind::Cursor:
            scene_.floorCursor.visible = true;
            scene_.floorCursor.pose = {o.position(), o.rotation()};
            scene_.floorCursor.color = r.material.color;
            break;
        case ty::MeshKind::Board:
            scene_.board.visible = true;
            scene_.board.pose = {o.position(), o.rotation()};
            scene_.board.diameter = kBoardDiameter * r.size.x;
            scene_.board.color = r.material.color;
            break;
        case ty::MeshKind::Custom: {
            // Leaves before a slot is taken, so a mesh with nothing to draw does not leave an
            // empty tube in the list.
            if (!r.custom || r.custom->indices.empty()) break;
            // Slots filled in an earlier frame are used again with their vectors' storage; the
            // list grows only when this frame needs more tubes than it holds.
            if (tubesUsed_ == scene_.tubes.size()) scene_.tubes.emplace_back();
            TubeMesh& tube = scene_.tubes[tubesUsed_++];
            const ty::MeshData& data = *r.custom;
            const Vec3 p = o.position();
            const Quat q = o.rotation();
            tube.positions.resize(data.positions.size());
            for (std::size_t i = 0; i < data.positions.size(); ++i) {
                // Vertices are turned first and moved second, which puts them in world space. The
                // renderer's size plays no part here.
                tube.positions[i] = p + Rotate(q, data.positions[i]);
            }
            tube.normals.resize(data.normals.size());
            for (std::size_t i = 0; i < data.normals.size(); ++i) {
                // Normals are directions, so they turn with the object but do not take its
                // position.
                tube.normals[i] = Rotate(q, data.normals[i]);
            }
            tube.indices.assign(data.indices.begin(), data.indices.end());
            tube.color = r.material.color;
            break;
        }
        // Box renderers add nothing to the scene.
        case ty::MeshKind::Box:
            break;
    }
}

RenderScene& SceneView::Build(ty::World& world, const SceneContent& content) {
    // Clearing a vector keeps its capacity, which is what makes the next frame's appends cheap.
    scene_.dominoes.clear();
    scene_.previewDominoes.clear();
    scene_.arrows.clear();
    scene_.floorCursor.visible = false;
    scene_.placementMarker.visible = false;
    scene_.board.visible = false;
    tubesUsed_ = 0;

    for (ty::MeshRenderer* r : world.FindObjectsOfType<ty::MeshRenderer>()) {
        if (!r->enabled()) continue;
        AddRenderer(*r);
    }
    // Drops tubes left from a frame that had more of them. It must follow the loop, when
    // tubesUsed_ holds this frame's number.
    scene_.tubes.resize(tubesUsed_);

    if (content.camera) {
        const ty::Object& cam = content.camera->object();
        scene_.camera.position = cam.position();
        scene_.camera.rotation = cam.rotation();
        scene_.camera.verticalFovDegrees = content.camera->fieldOfView;
        scene_.camera.nearPlane = content.camera->nearClip;
        scene_.camera.farPlane = content.camera->farClip;
    }
    if (content.mainLight) {
        scene_.light.direction = content.mainLight->object().forward();
        scene_.light.intensity = content.mainLight->intensity;
        scene_.light.temperatureKelvin = content.mainLight->colorTemperature;
    }
    scene_.shadows.enabled = world.shadows != ty::ShadowQuality::None;
    scene_.shadows.radius = 0;  // fit to the dominoes
    if (content.sceneHolder) scene_.shadows.focus = content.sceneHolder->position();

    // The mat under the scene holder, once the board is in the room (being placed or
    // placed); a Board renderer of the scene takes precedence.
    const bool boardInRoom = content.controller && content.controller->boardInRoom;
    // Runs after the renderer loop, since only then is it known whether a Board renderer has
    // already filled the slot.
    if (!scene_.board.visible && boardInRoom && content.sceneHolder &&
        content.sceneHolder->activeInHierarchy()) {
        scene_.board.visible = true;
        scene_.board.pose = {content.sceneHolder->position(), content.sceneHolder->rotation()};
        scene_.board.diameter = kBoardDiameter;
    }
    // The simulated room stands in for the camera image; under another provider the
    // camera image shows through what the game leaves uncovered.
    scene_.drawRoom = content.simulatedAr != nullptr;
    return scene_;
}

}  // namespace Orvane::Toppleyard::app
