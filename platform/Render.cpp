#include "platform/Render.h"

#include <cmath>

#include "platform/World.h"

namespace ty {

namespace {
// Past this many destroyed renderers that no view took, the lists give way to a rebuild.
constexpr std::size_t kMaxFreedListed = std::size_t{1} << 20;
}  // namespace

Pose MeshRenderer::WorldPose() const {
    if (!poseKnown_) {
        pose_ = {object().position(), object().rotation()};
        poseKnown_ = true;
    }
    return pose_;
}

void MeshRenderer::RefreshPoses(World& world) {
    static const char kKey = 0;  // names the renderers' channel in every world
    const int channel = world.KeyedMoveChannel(&kKey);
    if (channel < 0) {
        // Every channel taken: no renderer keeps its pose.
        for (Component* c : world.ComponentsOfExactType<MeshRenderer>())
            static_cast<MeshRenderer*>(c)->poseKnown_ = false;
        if (RendererChanges* changes = world.rendererChanges()) changes->all = true;
        return;
    }
    std::vector<Object*> moved;
    world.TakeMoved(channel, moved);
    for (const Object* o : moved) {
        if (!o->destroyed()) ForgetPosesUnder(*o);
    }
}

void MeshRenderer::ForgetPosesUnder(const Object& o) {
    for (const auto& c : o.components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            r->poseKnown_ = false;
            r->LookChanged();
        }
    }
    for (const Object* ch : o.children()) ForgetPosesUnder(*ch);
}

void MeshRenderer::LookChanged() {
    RendererChanges* changes = world().rendererChanges();
    if (!changes || changes->all || Listed(*changes)) return;
    listedAt_ = static_cast<std::uint32_t>(changes->changed.size());
    changes->changed.push_back(this);
}

void MeshRenderer::OnDestroy() {
    RendererChanges* changes = world().rendererChanges();
    if (!changes) return;
    if (Listed(*changes)) changes->changed[listedAt_] = nullptr;
    if (viewSlot != RendererChanges::kNoSlot && !changes->all) {
        changes->freed.push_back(viewSlot);
        if (changes->freed.size() > kMaxFreedListed) {
            // No view takes the lists: drop them, the view rebuilds.
            changes->all = true;
            changes->changed.clear();
            changes->freed.clear();
        }
    }
    viewSlot = RendererChanges::kNoSlot;
}

// The portable tangent: where such a ray meets the floor, dominoes are placed, the same
// on every build.
Ray Camera::ViewportPointToRay(float vx, float vy, float aspect) const {
    const float tanHalf = portable::Tanf(fieldOfView * kDegToRad * 0.5f);
    Vec3 local{(vx * 2 - 1) * tanHalf * aspect, (vy * 2 - 1) * tanHalf, 1.0f};
    Vec3 dir = Normalize(Rotate(object().rotation(), local));
    return {object().position(), dir};
}

Ray Camera::ScreenPointToRay(Vec3 pixel, int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
    const float h = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
    return ViewportPointToRay(pixel.x / w, pixel.y / h, w / h);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
    const float h = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
    Vec3 local = Rotate(Conjugate(object().rotation()), world - object().position());
    const float tanHalf = portable::Tanf(fieldOfView * kDegToRad * 0.5f);
    if (std::fabs(local.z) < 1e-9f) return {0, 0, 0};
    float vx = (local.x / (local.z * tanHalf * (w / h)) + 1) * 0.5f;
    float vy = (local.y / (local.z * tanHalf) + 1) * 0.5f;
    return {vx * w, vy * h, local.z};
}

}  // namespace ty
