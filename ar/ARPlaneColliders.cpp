#include "ar/ARPlaneColliders.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/World.h"
#include "platform/ar/ArFramework.h"
#include "platform/physics/PhysicsScene.h"

namespace Orvane::ARUtils {

void ARPlaneColliders::Start() {
    if (!session) return;
    session->planesChanged.Subscribe(this, &ARPlaneColliders::HandlePlanesChanged);
    for (const ty::ar::DetectedPlane& plane : session->Planes()) Rebuild(plane.id);
}

void ARPlaneColliders::OnDestroy() {
    if (session) session->planesChanged.UnsubscribeOwner(this);
}

void ARPlaneColliders::HandlePlanesChanged(const ty::ar::PlanesChangedEventArgs& changes) {
    for (int id : changes.removed) Rebuild(id);
    for (int id : changes.added) Rebuild(id);
    for (int id : changes.updated) Rebuild(id);
}

void ARPlaneColliders::Rebuild(int planeId) {
    ty::World& w = world();
    if (auto it = colliders_.find(planeId); it != colliders_.end()) {
        if (ty::Object* o = w.Resolve(it->second); o && !o->destroyed()) w.Destroy(o);
        colliders_.erase(it);
    }
    const auto planes = session->Planes();
    const auto plane =
        std::find_if(planes.begin(), planes.end(),
                     [&](const ty::ar::DetectedPlane& p) { return p.id == planeId; });
    if (plane == planes.end() || plane->boundary.size() < 3) return;
    if (std::abs(plane->height - floorHeight) < kFloorTolerance) return;
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = -minX, maxZ = -minX;
    for (const ty::Vec3& p : plane->boundary) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    if (!(maxX > minX && maxZ > minZ)) return;
    w.BeginCreation();
    ty::Object* o = w.CreateObject("ARPlane" + std::to_string(planeId), &object());
    o->SetPosition({(minX + maxX) * 0.5f, plane->height - kThickness * 0.5f, (minZ + maxZ) * 0.5f});
    auto* body = o->AddComponent<ty::RigidBody>();
    body->isStatic = true;
    body->layerName = layerName;
    body->desc.halfExtents = {(maxX - minX) * 0.5f, kThickness * 0.5f, (maxZ - minZ) * 0.5f};
    w.EndCreation();
    colliders_[planeId] = o->handle();
}

}  // namespace Orvane::ARUtils
