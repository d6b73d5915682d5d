#pragma once
// The AR provider of a browser's WebXR session ('immersive-ar'). The page's
// script reads each XR frame (the view's pose and projection, the detected
// planes, the hit test from the centre of the view, the light estimate) and
// hands it over with SubmitFrame before the engine frame runs; the frame is
// applied in that frame's input phase, before any update, and the provider
// then answers as ArFramework.h asks of every provider.
//
// World space is the session's reference space with z negated (WebXR is
// right-handed, -z forward), shifted up or down so that the floor lies at
// height 0 as in the simulated room: the floor is the lowest horizontal plane
// found below the phone, followed as the browser refines it (before one is
// found the shift is 0). Only horizontal planes are kept; a ray hits a plane
// only from above, the side dominoes stand on.
//
// Planes come from the browser's plane detection when the session has it.
// Without it (the report carries no plane list) they grow from the centre's
// hit test instead: every hit of the frame on an upward-facing surface, not
// only the nearest, adds a square of kHitPatchSize around it to the plane at
// its height (within kSamePlaneHeight), whose boundary is the convex hull of
// its squares. A chair's sloped seat or a table nearer along the ray does
// not hide the floor behind it, and the floor stays the lowest of the planes.
//
// The camera's field of view is the part of the XR view the game's screen
// covers: the front end letterboxes the screen into the layer's viewport.

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "platform/ar/ArFramework.h"

namespace ty::ar {

// A pose in the session's reference space, as WebXR gives it.
struct XrPose {
    Vec3 position;
    Quat orientation;
};

// One XRPlane of a frame.
struct XrPlaneReport {
    int id = 0;                  // the script's number for the XRPlane, kept while it is tracked
    bool horizontal = false;     // XRPlane.orientation is 'horizontal'
    XrPose pose;                 // of the plane's space, whose x/z plane holds the polygon
    std::vector<float> polygon;  // the boundary in the plane's space as x, z pairs
};

// What XRFrame.getLightEstimate gave; either part may be missing.
struct XrLightReport {
    std::optional<Vec3> primaryLightIntensity;  // linear RGB
    // Nine RGB coefficients (L00, L1-1, L10, L11, L2-2 ...), linear radiance.
    std::optional<std::array<float, 27>> sphericalHarmonics;
};

struct XrFrameReport {
    // The view's pose (the phone's camera); absent while tracking is lost.
    std::optional<XrPose> view;
    // Element [5] of the view's projection matrix: 1 / tan(half the vertical field of view).
    float projectionYScale = 1;
    int viewportWidth = 0;  // the layer's viewport of the view, pixels
    int viewportHeight = 0;
    // The planes the frame tracks; absent when the session has no plane detection.
    std::optional<std::vector<XrPlaneReport>> planes;
    // Every result of the hit test from the centre of the view, nearest first;
    // each pose's y axis is the surface's normal.
    std::vector<XrPose> centreHits;
    XrLightReport light;
};

// The estimate of a frame: the average brightness from the mean radiance of
// the spherical harmonics (else from the primary light), encoded as a camera
// image's pixels are; the colour temperature from the primary light's colour
// (else the ambient's), by McCamy's formula. A part without its source is absent.
LightEstimation EstimateLight(const XrLightReport& report);

class WebXrSession : public ArSession {
public:
    static constexpr float kHitPatchSize = 0.3f;      // metres
    static constexpr float kSamePlaneHeight = 0.05f;  // metres
    // Ids of planes grown from hits start here; the browser's keep the script's numbers.
    static constexpr int kFirstHitPlaneId = 1 << 20;

    // The report of the XR frame the next engine frame draws. A second report
    // before that frame replaces the first.
    void SubmitFrame(XrFrameReport report);

    // RaycastService: hits nearest first; kPlaneWithinPolygon and
    // kPlaneEstimated are known. False while tracking is lost.
    bool Raycast(Vec3 screenPoint, std::vector<ARRaycastHit>& hits,
                 TrackableType accepted) override;
    std::vector<DetectedPlane> Planes() const override;

    // Whether the last frame had a pose for the view.
    bool tracking() const { return tracking_; }
    // The height in the reference space of the world's y = 0.
    float floorLevel() const { return floorLevel_; }

    void Update() override;

private:
    struct TrackedPlane {
        float height = 0;            // in the reference space, z negated
        std::vector<Vec3> boundary;  // likewise; counter-clockwise seen from above
    };

    void Apply(XrFrameReport report);
    void MoveCamera(const XrFrameReport& report);
    void TrackPlanes(const std::vector<XrPlaneReport>& planes);
    void GrowFromHits(const std::vector<XrPose>& hits);
    void GrowFromHit(const XrPose& hit);
    void FollowFloor(float viewerHeight);
    void Changed(std::vector<int>& list, int id);

    std::optional<XrFrameReport> pending_;
    bool pendingPosted_ = false;
    bool tracking_ = false;
    bool newFrame_ = false;  // a report was applied since the last Update
    LightEstimation light_;
    std::map<int, TrackedPlane> planes_;
    int nextHitPlaneId_ = kFirstHitPlaneId;
    float floorLevel_ = 0;
    PlanesChangedEventArgs changes_;  // gathered since the last Update
};

}  // namespace ty::ar
