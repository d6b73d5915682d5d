#pragma once
// In a real room the game knows only the planes the AR framework has found. Each
// horizontal plane above the floor (a table top, a seat) stands as a static box collider
// under its boundary, so that dominoes set on it have something to stand on when they
// fall, and the floor cursor, the build warnings and the "will it fall?" check see it as
// they see the simulated room's furniture. The floor itself is the scene's floor collider.

#include <string>
#include <unordered_map>

#include "platform/Component.h"
#include "platform/Object.h"

namespace ty::ar {
class ArSession;
struct PlanesChangedEventArgs;
}  // namespace ty::ar

namespace Orvane::ARUtils {

class ARPlaneColliders : public ty::Component {
public:
    ty::ar::ArSession* session = nullptr;  // the planes' source; set in the scene
    std::string layerName;                 // the colliders' physics layer; set in the scene
    float floorHeight = 0;                 // world y of the floor collider's top
    // Planes this close to the floor stand on the floor collider and get none of their own.
    static constexpr float kFloorTolerance = 0.01f;
    // How deep a plane's collider reaches below its top, in metres.
    static constexpr float kThickness = 0.02f;

    // The colliders made so far, by plane id.
    std::size_t ColliderCount() const { return colliders_.size(); }

    void Start() override;
    void OnDestroy() override;

private:
    void HandlePlanesChanged(const ty::ar::PlanesChangedEventArgs& changes);
    void Rebuild(int planeId);

    std::unordered_map<int, ty::ObjectHandle> colliders_;
};

}  // namespace Orvane::ARUtils
