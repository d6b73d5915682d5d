#pragma once
// The AR framework as the game sees it. On a phone a provider (ARCore,
// ARKit, WebXR) finds planes in the camera image; on the desktop the
// simulated room stands in. The game only uses these interfaces, so a real
// provider can replace the simulation without touching game code.
//
// Conventions: world space is metres, y up; a screen point is in pixels with
// the origin at the bottom left of the screen.

#include <optional>
#include <vector>

#include "platform/Event.h"
#include "platform/Math.h"

namespace ty::ar {

// Kinds of surface a raycast may accept (a bit set).
enum TrackableType : unsigned {
    kNone = 0,
    // Hits inside the boundary polygon of a detected plane.
    kPlaneWithinPolygon = 1u << 0,
    // Hits on a detected plane's infinite extension (beyond its edges).
    kPlaneEstimated = 1u << 1,
    // Hits on feature points of the camera image.
    kFeaturePoint = 1u << 2,
};

struct ARRaycastHit {
    Pose pose;                 // where the ray meets the surface; +y along the surface normal
    float distance = 0;        // metres from the camera
    int trackableId = -1;      // the plane that was hit
    TrackableType hitType = kNone;
};

// Raycasts from a screen point against what the framework has detected.
class RaycastService {
public:
    virtual ~RaycastService() = default;
    // Fills `hits` (cleared first) with the accepted hits, nearest first, and
    // returns whether there was any.
    virtual bool Raycast(Vec3 screenPoint, std::vector<ARRaycastHit>& hits,
                         TrackableType accepted) = 0;
};

// A light estimate of one camera frame; either part may be missing.
struct LightEstimation {
    std::optional<float> averageBrightness;        // 0..1 roughly; 1 is a bright room
    std::optional<float> averageColorTemperature;  // kelvin
};

struct CameraFrameEventArgs {
    LightEstimation lightEstimation;
};

// Raises one event per camera frame.
class CameraService {
public:
    virtual ~CameraService() = default;
    Event<const CameraFrameEventArgs&> frameReceived;
};

// A detected plane: a horizontal polygon (convex, counter-clockwise seen from
// above) at a height.
struct DetectedPlane {
    int id = 0;
    float height = 0;
    std::vector<Vec3> boundary;
};

}  // namespace ty::ar
