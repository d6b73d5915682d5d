#pragma once
// The AR framework as the game sees it. On a phone a provider (ARCore, ARKit,
// WebXR) finds planes in the camera image; on the desktop the simulated room
// (SimulatedArSession) stands in. The game only uses these interfaces, so a
// real provider can replace the simulation without touching game code.
//
// Conventions a provider must keep:
// - World space is the engine's: metres, y up, +z forward, +x to the right of
//   a viewer facing +z. Its origin is where tracking started; the provider
//   moves the camera object (the phone) in this space every frame, before the
//   game's updates run. A provider whose native space is right-handed (ARCore,
//   ARKit, WebXR: -z forward) converts by negating z of positions and the x
//   and y parts of rotations.
// - Screen points are pixels of the screen (ty::Screen width x height), origin
//   at the bottom left, x to the right, y up; z is unused. A point is a pixel
//   corner, so (width / 2, height / 2) with integer halves is the centre pixel.
// - Distances are metres along the ray from the camera.
//
// Threading: everything here is used on the engine's main thread only. A
// provider whose tracking runs on its own thread hands its results over and
// raises events and answers raycasts from the main thread, inside the frame.

#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace ty {
class Camera;
}

namespace ty::ar {

// Kinds of surface a raycast may accept (a bit set).
enum TrackableType : unsigned {
    kNone = 0,
    // Hits on a detected plane at a point inside its boundary polygon (the
    // area the provider has seen and reports for the plane; edges count as
    // inside). This is what the game asks for.
    kPlaneWithinPolygon = 1u << 0,
    // Hits on a detected plane's infinite extension, outside its polygon.
    kPlaneEstimated = 1u << 1,
    // Hits on feature points of the camera image.
    kFeaturePoint = 1u << 2,
};

// One place where a ray met a detected surface.
struct ARRaycastHit {
    // World position of the hit; the rotation turns +y onto the surface
    // normal (identity for a horizontal plane facing up).
    Pose pose;
    float distance = 0;             // metres from the ray's origin (the camera)
    int trackableId = -1;           // the plane that was hit (DetectedPlane::id)
    TrackableType hitType = kNone;  // the one kind this hit was accepted as
};

// Raycasts from a screen point against what the framework has detected.
class RaycastService {
public:
    virtual ~RaycastService() = default;
    // Casts the ray from the camera through `screenPoint` (pixels, bottom-left
    // origin). Clears `hits`, then fills it with one hit per surface the ray
    // meets whose kind is in `accepted`, ordered by distance, nearest first;
    // so hits[0] is the nearest. Returns whether there was any. Before
    // anything is detected, or while tracking is lost, it returns false.
    // Reuses the capacity of `hits`; cheap enough to call several times a frame.
    virtual bool Raycast(Vec3 screenPoint, std::vector<ARRaycastHit>& hits,
                         TrackableType accepted) = 0;
};

// A light estimate of one camera frame. Either part may be missing, in any
// frame, independently of the other: a consumer changes only what is given.
struct LightEstimation {
    // Average brightness of the camera image, 0 (dark) to about 1 (a bright
    // room); passed to a light's intensity unscaled.
    std::optional<float> averageBrightness;
    // Average colour temperature of the scene light, kelvin (about 2000-10000).
    std::optional<float> averageColorTemperature;
};

struct CameraFrameEventArgs {
    LightEstimation lightEstimation;
};

// Raises one event per camera frame.
class CameraService {
public:
    virtual ~CameraService() = default;
    // Fires on the main thread once per engine frame in which the camera
    // delivered a new image, during the update phase of that frame, after the
    // provider has updated tracking and planes for it. Handlers may subscribe
    // and unsubscribe during delivery.
    Event<const CameraFrameEventArgs&> frameReceived;
};

// A detected plane: a horizontal boundary polygon at a height, its corners
// counter-clockwise seen from above (convex from the simulated room and ARCore;
// a provider may report a concave one). A point counts as inside the plane
// when it lies in that polygon.
struct DetectedPlane {
    int id = 0;
    float height = 0;            // world y of the plane, metres
    std::vector<Vec3> boundary;  // world points, all at `height`
};

// The planes that changed in one frame, by DetectedPlane::id.
struct PlanesChangedEventArgs {
    std::vector<int> added;
    std::vector<int> updated;  // boundary or height changed
    std::vector<int> removed;  // merged into another, or no longer tracked
};

// A provider as the scene wires it into the game: a component on the AR
// session's object that moves the camera's object (the phone) every frame,
// detects the planes, answers raycasts and raises one event per camera frame.
class ArSession : public Component, public RaycastService, public CameraService {
public:
    Camera* camera = nullptr;  // the phone's camera; set before the first frame

    // The detected planes with their boundary polygons, as of this frame.
    virtual std::vector<DetectedPlane> Planes() const = 0;

    // Fires during the update phase of a frame in which planes were added,
    // changed or removed, before that frame's frameReceived.
    Event<const PlanesChangedEventArgs&> planesChanged;
};

}  // namespace ty::ar
