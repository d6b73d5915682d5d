#include "app/SceneView.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "scene/Scene.h"
#include "stage/GameMeshes.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard::app {

namespace {

// The arrow mesh's length at size 1.
constexpr float kArrowLength = 0.12f;
// The board mat's diameter at size 1: a small mark under the board's origin, not a
// cover over the floor the track runs on.
constexpr float kBoardDiameter = 0.45f;
// A view slot with this bit names an entry of the other renderers, not a domino.
constexpr std::uint32_t kOtherSlot = 1u << 31;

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

DominoInstance SceneView::InstanceOf(const ty::MeshRenderer& r) const {
    const ty::Pose pose = r.WorldPose();
    return {pose.position, pose.rotation, r.material.color, MaterialFor(r.material.shading)};
}

void SceneView::Place(ty::MeshRenderer& r) {
    if (!r.live() || r.object().destroyed()) return;
    if (r.mesh == ToMeshKind(GameMesh::Domino)) {
        r.viewSlot = static_cast<std::uint32_t>(dominoOwners_.size());
        scene_.dominoes.push_back(InstanceOf(r));
        dominoOwners_.push_back(&r);
        return;
    }
    std::uint32_t index;
    if (!freeOthers_.empty()) {
        index = freeOthers_.back();
        freeOthers_.pop_back();
        others_[index] = &r;
    } else {
        index = static_cast<std::uint32_t>(others_.size());
        others_.push_back(&r);
    }
    r.viewSlot = kOtherSlot | index;
}

void SceneView::Vacate(std::uint32_t slot) {
    if (slot == ty::RendererChanges::kNoSlot) return;
    if (slot & kOtherSlot) {
        const std::uint32_t index = slot & ~kOtherSlot;
        if (index < others_.size() && others_[index]) {
            others_[index] = nullptr;
            freeOthers_.push_back(index);
        }
        return;
    }
    if (slot < dominoOwners_.size() && dominoOwners_[slot]) {
        dominoOwners_[slot] = nullptr;
        holes_.push_back(slot);
    }
}

void SceneView::CloseHoles() {
    auto dropEmptyTail = [&] {
        while (!dominoOwners_.empty() && !dominoOwners_.back()) {
            dominoOwners_.pop_back();
            scene_.dominoes.pop_back();
        }
    };
    // Each hole takes the last domino; holes past the end have gone with the tail.
    for (const std::uint32_t hole : holes_) {
        dropEmptyTail();
        if (hole >= dominoOwners_.size() || dominoOwners_[hole]) continue;
        scene_.dominoes[hole] = scene_.dominoes.back();
        dominoOwners_[hole] = dominoOwners_.back();
        dominoOwners_[hole]->viewSlot = hole;
        dominoOwners_.pop_back();
        scene_.dominoes.pop_back();
    }
    dropEmptyTail();
    holes_.clear();
}

void SceneView::Rebuild(ty::World& world, bool listen) {
    scene_.dominoes.clear();
    dominoOwners_.clear();
    holes_.clear();
    others_.clear();
    freeOthers_.clear();
    const auto renderers = world.ComponentsOfExactType<ty::MeshRenderer>();
    scene_.dominoes.reserve(renderers.size());
    if (listen) dominoOwners_.reserve(renderers.size());
    for (ty::Component* c : renderers) {
        auto& r = *static_cast<ty::MeshRenderer*>(c);
        if (listen) r.viewSlot = ty::RendererChanges::kNoSlot;
        if (!r.live() || r.object().destroyed()) continue;
        if (listen) {
            Place(r);
        } else if (r.mesh == ToMeshKind(GameMesh::Domino)) {
            scene_.dominoes.push_back(InstanceOf(r));
        } else {
            others_.push_back(&r);
        }
    }
}

void SceneView::Patch(ty::RendererChanges& changes) {
    // The freed slots' renderers are gone: only the slots are given back.
    for (const std::uint32_t slot : changes.freed) Vacate(slot);
    changes.freed.clear();
    for (ty::MeshRenderer* r : changes.changed) {
        if (!r) continue;
        const std::uint32_t slot = r->viewSlot;
        const bool drawn = r->live() && !r->object().destroyed();
        if (drawn && r->mesh == ToMeshKind(GameMesh::Domino) && slot < dominoOwners_.size() &&
            dominoOwners_[slot] == r) {
            scene_.dominoes[slot] = InstanceOf(*r);
            continue;
        }
        Vacate(slot);
        r->viewSlot = ty::RendererChanges::kNoSlot;
        Place(*r);
    }
    changes.changed.clear();
    // A renderer made a domino without a word moves from the others to the dominoes.
    for (ty::MeshRenderer*& r : others_) {
        if (!r || r->mesh != ToMeshKind(GameMesh::Domino)) continue;
        ty::MeshRenderer& domino = *r;
        Vacate(domino.viewSlot);
        Place(domino);
    }
    CloseHoles();
}

void SceneView::AddRenderer(ty::MeshRenderer& r) {
    const ty::Object& o = r.object();
    if (r.mesh == ty::MeshKind::Custom) {
        if (!r.custom || r.custom->indices.empty()) return;
        if (tubesUsed_ == scene_.tubes.size()) scene_.tubes.emplace_back();
        TubeMesh& tube = scene_.tubes[tubesUsed_++];
        const ty::MeshData& data = *r.custom;
        const Vec3 p = o.position();
        const Quat q = o.rotation();
        tube.positions.resize(data.positions.size());
        for (std::size_t i = 0; i < data.positions.size(); ++i) {
            tube.positions[i] = p + Rotate(q, data.positions[i]);
        }
        tube.normals.resize(data.normals.size());
        for (std::size_t i = 0; i < data.normals.size(); ++i) {
            tube.normals[i] = Rotate(q, data.normals[i]);
        }
        tube.indices.assign(data.indices.begin(), data.indices.end());
        tube.color = r.material.color;
        return;
    }
    // The box draws nothing here; the rest are the game's shapes.
    switch (GameMeshOf(r.mesh)) {
        case GameMesh::Domino:
            break;  // kept in scene_.dominoes
        case GameMesh::PreviewDomino: {
            Rgba c = r.material.color;
            c.a = std::min(c.a, 0.45f);
            const ty::Pose pose = r.WorldPose();
            scene_.previewDominoes.push_back(
                {pose.position, pose.rotation, c, MaterialFor(r.material.shading)});
            break;
        }
        case GameMesh::Arrow:
            scene_.arrows.push_back(
                {{o.position(), o.rotation()}, r.material.color, kArrowLength * r.size.z});
            break;
        case GameMesh::Marker:
            scene_.placementMarker.visible = true;
            scene_.placementMarker.pose = {o.position(), o.rotation()};
            scene_.placementMarker.color = r.material.color;
            break;
        case GameMesh::Cursor:
            scene_.floorCursor.visible = true;
            scene_.floorCursor.pose = {o.position(), o.rotation()};
            scene_.floorCursor.color = r.material.color;
            break;
        case GameMesh::Board:
            scene_.board.visible = true;
            scene_.board.pose = {o.position(), o.rotation()};
            scene_.board.diameter = kBoardDiameter * r.size.x;
            scene_.board.color = r.material.color;
            break;
    }
}

RenderScene& SceneView::Build(ty::World& world, const SceneContent& content) {
    scene_.previewDominoes.clear();
    scene_.arrows.clear();
    scene_.floorCursor.visible = false;
    scene_.placementMarker.visible = false;
    scene_.board.visible = false;
    tubesUsed_ = 0;

    // The live renderers are the active and enabled ones; each keeps its world pose until
    // its object moves, and the moves are listed among the renderer changes.
    if (patch_) {
        ty::RendererChanges& changes = world.ListenRendererChanges();
        ty::MeshRenderer::RefreshPoses(world);
        if (listening_ != &world || changes.listener != listener_ || changes.all) {
            if (listening_ != &world || changes.listener != listener_) {
                listening_ = &world;
                listener_ = ++changes.lastListener;
                changes.listener = listener_;
            }
            changes.all = false;
            changes.changed.clear();
            changes.freed.clear();
            Rebuild(world, true);
        } else {
            Patch(changes);
        }
    } else {
        ty::MeshRenderer::RefreshPoses(world);
        Rebuild(world, false);
    }
    for (ty::MeshRenderer* r : others_) {
        if (r && r->live() && !r->object().destroyed()) AddRenderer(*r);
    }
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
