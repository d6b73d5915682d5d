#include "tools/ToolPreview.h"

#include <algorithm>

#include "platform/ObjectPool.h"
#include "platform/Render.h"

namespace Orvane::Toppleyard::tool_preview {

float RunAlpha(std::size_t i, std::size_t n) {
    if (n < 2) return 0.9f;
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    return std::clamp(t, 0.1f, 0.9f);
}

void Clear(ty::World& world, std::vector<ty::Object*>& copies) {
    // Last first, so the next frame's copy i is this frame's copy i.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) world.pool().Despawn(*it);
    copies.clear();
}

ty::Object* Spawn(ty::World& world, const ty::Prefab& model, Vec3 position, Quat rotation,
                  ty::Object* parent, Rgba color, std::vector<ty::Object*>& copies) {
    ty::Object* copy = world.pool().Spawn(model, position, rotation, parent);
    if (auto* r = copy->GetComponentInChildren<ty::MeshRenderer>(true)) r->material.color = color;
    copies.push_back(copy);
    return copy;
}

void PlaceArrow(ty::Object* arrow, const std::vector<ty::Object*>& copies, Rgba color,
                bool& arrowInitialized) {
    if (!arrow || copies.empty()) return;
    const ty::Object* last = copies.back();
    arrow->SetPositionAndRotation(last->position(), last->rotation());
    auto* r = arrow->GetComponentInChildren<ty::MeshRenderer>(true);
    if (!r) return;
    r->material.color = color;
    if (!arrowInitialized) {
        r->SetEnabled(true);
        arrowInitialized = true;
    }
}

void DrawRun(ty::World& world, const ty::Prefab& model, const ty::Object& origin,
             const std::vector<Domino>& records, ty::Object* parent, Rgba color, float fade,
             std::vector<ty::Object*>& copies) {
    const Quat originRotation = origin.rotation();
    const std::size_t n = records.size();
    for (std::size_t i = 0; i < n; ++i) {
        Rgba c = color;
        c.a = fade * RunAlpha(i, n);
        Spawn(world, model, origin.TransformPoint(records[i].p), originRotation * records[i].r,
              parent, c, copies);
    }
}

}  // namespace Orvane::Toppleyard::tool_preview
