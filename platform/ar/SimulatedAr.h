#pragma once
// A simulated AR provider for the desktop: a room with a floor at height 0
// and some furniture, seen by the phone's camera. Plane detection works as a
// phone's does: nothing is detected at first; floor that the camera has looked
// at for a moment joins the detected floor plane, whose boundary grows with
// what has been seen. Points of the floor never seen are not part of it.
// The light estimate drifts slowly and now and then lacks one of its values.

#include <vector>

#include "platform/Component.h"
#include "platform/Render.h"
#include "platform/ar/ArFramework.h"
#include "platform/ar/RoomGeometry.h"

namespace ty::ar {

class SimulatedArSession : public Component, public RaycastService, public CameraService {
public:
    Camera* camera = nullptr;  // the phone's camera; its object's pose is the phone's
    // The room; call ResetTracking after changing it.
    RoomGeometry room = DefaultRoom();
    float cellSize = 0.1f;          // resolution of what has been seen
    float secondsToDetect = 0.5f;   // how long a patch must be seen
    float maxTrackingDistance = 5.0f;
    int sampleColumns = 12;         // rays per frame across the view
    int sampleRows = 20;
    bool lightEstimation = true;

    // RaycastService: hits nearest first; only kPlaneWithinPolygon and
    // kPlaneEstimated are known.
    bool Raycast(Vec3 screenPoint, std::vector<ARRaycastHit>& hits, TrackableType accepted) override;

    // The detected planes (at most the floor), with their boundary polygon.
    std::vector<DetectedPlane> Planes() const;
    // Whether this floor point is inside the detected floor.
    bool IsDetected(Vec3 floorPoint) const;
    std::size_t DetectedCellCount() const { return detectedCells_; }
    // Forgets everything seen (a fresh session).
    void ResetTracking();
    // Marks the floor around a point as seen (for tests and demos that start
    // with a scanned room).
    void MarkSeen(Vec3 center, float radius);

    void Awake() override;
    void Update() override;

private:
    struct Cell {
        float seen = 0;
        bool detected = false;
    };
    int CellIndex(float x, float z) const;
    bool OnFloor(float x, float z) const;
    bool Occluded(Vec3 from, Vec3 floorPoint) const;
    void Observe(float dt);
    void EmitLight();

    int cols_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
    std::size_t detectedCells_ = 0;
    double lightClock_ = 0;
};

}  // namespace ty::ar
