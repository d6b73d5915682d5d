#pragma once
// Turns the world into what the renderer draws: one pass over the mesh renderers each
// frame (dominoes with their own materials, previews, arrows, marker, cursor, tubes,
// board mat), the phone's camera, the main light and the shadow setting. The scene's
// vectors are kept between frames, so a steady board costs no allocations.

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
    // Fills the scene from the world and returns it, for the caller to adjust before it is
    // drawn; valid until the next call.
    RenderScene& Build(ty::World& world, const SceneContent& content);
    const RenderScene& scene() const { return scene_; }

private:
    void AddRenderer(ty::MeshRenderer& r);

    RenderScene scene_;
    std::size_t tubesUsed_ = 0;
};

// The renderer's domino material for an engine shading.
DominoMaterial MaterialFor(ty::Shading shading);

}  // namespace Orvane::Toppleyard::app
