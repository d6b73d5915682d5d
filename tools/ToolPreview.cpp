#include "tools/ToolPreview.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "colour/ColorPal.h"
#include "platform/ObjectPool.h"
#include "platform/Render.h"
#include "stage/SceneController.h"
#include "tools/CurveEditor.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplinePlacer.h"

namespace Orvane::Toppleyard {

PreviewLook PreviewLookOf(const SceneController* hub) {
    PreviewLook look;
    if (!hub) return look;
    if (hub->placer) look.model = hub->placer->previewModel;
    if (hub->colorPal) look.color = hub->colorPal->GetSelectedColor();
    look.hub = hub;
    return look;
}

const BuildWarnings* OpenToolWarnings(const DominoPlacer& board) {
    const ty::Object* open = board.tempCurve;
    if (!open || open->destroyed()) return nullptr;
    if (auto* p = open->GetComponentInChildren<SplinePlacer>(true)) return &p->warnings();
    if (auto* p = open->GetComponentInChildren<ProceduralPlacer>(true)) return &p->warnings();
    if (auto* e = open->GetComponentInChildren<CurveEditor>(true)) return &e->warnings();
    return nullptr;
}

float ToolPreview::RunAlpha(std::size_t i, std::size_t n) {
    if (n < 2) return 0.9f;
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // The ends are cut off, not rescaled: five copies get 0.1, 0.25, 0.5, 0.75 and 0.9.
    return std::clamp(t, 0.1f, 0.9f);
}

ty::Object* ToolPreview::SpawnCopy(ty::World& world, const ty::Prefab& model, Vec3 position,
                                   Quat rotation, ty::Object* parent, Rgba color) {
    ty::Object* copy = world.pool().Spawn(model, position, rotation, parent);
    if (auto* r = copy->GetComponentInChildren<ty::MeshRenderer>(true)) {
        r->material.color = color;
        r->LookChanged();
    }
    return copy;
}

void ToolPreview::MakeArrow(ty::World& world, const ty::Prefab* model, ty::Object& tool) {
    if (model) arrow_ = world.Instantiate(*model, &tool);
}

void ToolPreview::Clear(ty::World& world) {
    // Last first, so the next frame's copy i is this frame's copy i.
    for (auto it = copies_.rbegin(); it != copies_.rend(); ++it) world.pool().Despawn(*it);
    copies_.clear();
    warnings_ = {};
}

void ToolPreview::Draw(ty::World& world, const PreviewLook& look, const ty::Object* origin,
                       const std::vector<Domino>& records, ty::Object* parent) {
    if (!look.model) return;
    const float fade = fadeInSeconds_ > 0 ? std::clamp(fadeTime_ / fadeInSeconds_, 0.0f, 1.0f) : 1;
    fadeTime_ += world.time().realDelta;
    const Quat originRotation = origin ? origin->rotation() : Quat::Identity();
    const std::size_t n = records.size();
    std::vector<ty::Pose> poses(n);
    for (std::size_t i = 0; i < n; ++i) {
        poses[i] = {records[i].p, records[i].r};
        if (origin) {
            poses[i].position = origin->TransformPoint(poses[i].position);
            poses[i].rotation = originRotation * poses[i].rotation;
        }
    }
    warnings_ = look.hub && look.hub->placer ? WarnOfRun(*look.hub, *look.hub->placer, poses)
                                             : BuildWarnings{};
    for (std::size_t i = 0; i < n; ++i) {
        const bool warned = i < warnings_.perDomino.size() && warnings_.perDomino[i] != 0;
        Rgba color = warned ? kWarningColor : look.color;
        // A warned copy is never faint: the player must see it.
        color.a = fade * (warned ? std::max(RunAlpha(i, n), 0.7f) : RunAlpha(i, n));
        copies_.push_back(
            SpawnCopy(world, *look.model, poses[i].position, poses[i].rotation, parent, color));
    }
    PlaceArrow(look.color);
}

void ToolPreview::PlaceArrow(Rgba color) {
    if (!arrow_ || copies_.empty()) return;
    const ty::Object* last = copies_.back();
    arrow_->SetPositionAndRotation(last->position(), last->rotation());
    auto* r = arrow_->GetComponentInChildren<ty::MeshRenderer>(true);
    if (!r) return;
    r->material.color = color;
    r->LookChanged();
    if (!arrowShown_) {
        r->SetEnabled(true);
        arrowShown_ = true;
    }
}

}  // namespace Orvane::Toppleyard
