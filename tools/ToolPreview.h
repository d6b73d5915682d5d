#pragma once
// What the building tools share for their previews: translucent copies of the
// board's preview domino taken from the object pool every frame, their
// strength along the run, and the end-point arrow on the last copy.

#include <vector>

#include "model/Domino.h"
#include "platform/World.h"

namespace Orvane::Toppleyard::tool_preview {

// Strength of preview copy i of n: faintest (0.1) at the start of the run,
// strongest (0.9) at its end. A run of one copy shows it at the end's 0.9.
float RunAlpha(std::size_t i, std::size_t n);

// Returns every copy to the pool and empties the list. Copies whose object is
// already being destroyed (with their tool) are left to the engine.
void Clear(ty::World& world, std::vector<ty::Object*>& copies);

// A copy of `model` from the pool at the world pose under `parent`, its first
// renderer's own material coloured `color`; appended to `copies`.
ty::Object* Spawn(ty::World& world, const ty::Prefab& model, Vec3 position, Quat rotation,
                  ty::Object* parent, Rgba color, std::vector<ty::Object*>& copies);

// Puts the arrow on the last copy (world pose), in `color`, and switches its
// renderer on the first time. Nothing happens without a copy or an arrow.
void PlaceArrow(ty::Object* arrow, const std::vector<ty::Object*>& copies, Rgba color,
                bool& arrowInitialized);

// Draws run-relative records from `origin`'s pose: each record's position is
// mapped by the origin's world transform and its rotation turned by the
// origin's world rotation. Alpha of copy i = fade * RunAlpha(i, n).
void DrawRun(ty::World& world, const ty::Prefab& model, const ty::Object& origin,
             const std::vector<Domino>& records, ty::Object* parent, Rgba color, float fade,
             std::vector<ty::Object*>& copies);

}  // namespace Orvane::Toppleyard::tool_preview
