#pragma once
// A simulated AR provider for the desktop: a room with a floor at height 0
// and some furniture, seen by the phone's camera. Plane detection works as a
// phone's does: nothing is detected at first; floor that the camera has looked
// at for a moment (secondsToDetect, in patches of cellSize) joins the detected
// floor plane, whose boundary polygon is the convex hull of the patches seen
// so far, so it grows with what has been seen. Floor far from anything seen
// is not part of it. Each of the room's surfaces (the coffee table top) becomes
// a plane of its own, its whole rectangle at once, after it has been seen for
// secondsToDetect.
//
// Raycasts return a hit on every detected plane the ray crosses, nearest
// first. Furniture hides the planes behind it (the floor under the sofa is
// never hit); a detected surface does not hide the planes beneath it, as a
// real provider's planes hide nothing.
//
// The light estimate of each frame drifts slowly and now and then lacks one of
// its values. frameReceived fires once per frame from Update, after
// planesChanged when the floor grew or a surface was found in that frame.

#include <vector>

#include "platform/Render.h"
#include "platform/ar/ArFramework.h"
#include "platform/ar/RoomGeometry.h"

namespace ty::ar {

class SimulatedArSession : public ArSession {
public:
    // The room the camera looks at, empty until set (before Awake, or call ResetTracking
    // after changing it).
    RoomGeometry room;
    float cellSize = 0.1f;         // resolution of what has been seen
    float secondsToDetect = 0.5f;  // how long a patch must be seen
    float maxTrackingDistance = 5.0f;
    int sampleColumns = 12;  // rays per frame across the view
    int sampleRows = 20;
    bool lightEstimation = true;

    // Ids of the planes: the floor, then room.surfaces[i] has kFirstSurfaceId + i.
    static constexpr int kFloorPlaneId = 0;
    static constexpr int kFirstSurfaceId = 1;

    // RaycastService: hits nearest first; only kPlaneWithinPolygon and
    // kPlaneEstimated are known (no feature points).
    bool Raycast(Vec3 screenPoint, std::vector<ARRaycastHit>& hits,
                 TrackableType accepted) override;

    // The detected planes with their boundary polygons, floor first.
    std::vector<DetectedPlane> Planes() const override;
    // Whether the floor patch around this point has been seen long enough.
    bool IsDetected(Vec3 floorPoint) const;
    // Whether room.surfaces[index] has been detected.
    bool IsSurfaceDetected(std::size_t index) const;
    std::size_t DetectedCellCount() const { return detectedCells_; }
    // Forgets everything seen (a fresh session).
    void ResetTracking();
    // Marks the floor around a point as seen (for tests and demos that start
    // with a scanned room).
    void MarkSeen(Vec3 center, float radius);
    // Marks room.surfaces[index] as detected.
    void MarkSurfaceSeen(std::size_t index);

    void Awake() override;
    void Update() override;

private:
    struct Cell {
        float seen = 0;
        bool detected = false;
    };
    int CellIndex(float x, float z) const;
    bool OnFloor(float x, float z) const;
    // Whether furniture stands between `from` and the point; boxes that carry
    // a detected surface are skipped when `skipDetectedSurfaces` is set.
    bool Occluded(Vec3 from, Vec3 point, bool skipDetectedSurfaces) const;
    bool IsSurfaceBox(std::size_t furniture, std::size_t box) const;
    void DetectCell(Cell& cell);
    // The floor's boundary polygon (cached; rebuilt when the floor grew).
    const std::vector<Vec3>& FloorBoundary() const;
    bool InsideFloorPolygon(float x, float z) const;
    void Observe(float dt);
    void ReportPlaneChanges();
    void EmitLight();

    int cols_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
    std::size_t detectedCells_ = 0;
    std::vector<Cell> surfaces_;  // one per room.surfaces entry
    mutable std::vector<Vec3> floorBoundary_;
    mutable bool floorBoundaryDirty_ = true;
    double lightClock_ = 0;
    // What planesChanged has told so far.
    std::size_t reportedFloorCells_ = 0;
    std::vector<bool> reportedSurfaces_;
};

}  // namespace ty::ar
