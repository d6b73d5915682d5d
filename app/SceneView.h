#pragma once
// Turns the world into what the renderer draws: the dominoes with their own materials,
// previews, arrows, marker, cursor, tubes, board mat, the phone's camera, the main light and
// the shadow setting. The dominoes are kept between frames and patched from the world's
// renderer changes (moved, shown, hidden, spawned, destroyed, dressed anew), so a board that
// does not move costs nothing per domino; the few other renderers are read every frame.
//
// One view of a world patches: the last patching view to build it. When another takes over,
// the first rebuilds everything at its next build. A view made not to patch reads every
// renderer at every build and leaves the patching one undisturbed.

#include <cstdint>
#include <vector>

#include "app/render/RenderScene.h"
#include "platform/Render.h"

namespace ty {
class World;
}  // namespace ty

namespace Orvane::Toppleyard {
struct SceneContent;
}

namespace Orvane::Toppleyard::app {

class SceneView {
public:
    // A view that patches its dominoes from frame to frame; with `patch` false it reads
    // every renderer at every build and leaves the world's changes to another view.
    explicit SceneView(bool patch = true) : patch_(patch) {}

    // Fills the scene from the world and returns it, for the caller to adjust before it is
    // drawn; valid until the next call. The caller's changes to `dominoes` last until the
    // next call only if they are made again each time: the next build patches what it
    // built, not what the caller left.
    RenderScene& Build(ty::World& world, const SceneContent& content);
    const RenderScene& scene() const { return scene_; }

private:
    void AddRenderer(ty::MeshRenderer& r);
    // Every renderer read again; with `listen` the view takes the world's changes from now.
    void Rebuild(ty::World& world, bool listen);
    void Patch(ty::RendererChanges& changes);
    // Takes a live renderer into the view (its domino slot, or the list of others).
    void Place(ty::MeshRenderer& r);
    // Gives back what the view holds in `slot` (without touching its renderer).
    void Vacate(std::uint32_t slot);
    void CloseHoles();
    DominoInstance InstanceOf(const ty::MeshRenderer& r) const;

    RenderScene scene_;
    std::size_t tubesUsed_ = 0;
    bool patch_ = true;
    // The world whose changes the view takes, and its listener number there.
    const ty::World* listening_ = nullptr;
    std::uint64_t listener_ = 0;
    // dominoOwners_[i] is the renderer scene_.dominoes[i] shows; null for a hole being closed.
    std::vector<ty::MeshRenderer*> dominoOwners_;
    std::vector<std::uint32_t> holes_;
    // The other live renderers, read every frame; null where one left (reused first).
    std::vector<ty::MeshRenderer*> others_;
    std::vector<std::uint32_t> freeOthers_;
};

// The renderer's domino material for an engine shading.
DominoMaterial MaterialFor(ty::Shading shading);

}  // namespace Orvane::Toppleyard::app
