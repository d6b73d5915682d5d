#include "platform/ar/WebXr.h"

#include <algorithm>
#include <cmath>

#include "platform/Render.h"
#include "platform/World.h"
#include "platform/ar/PlaneGeometry.h"

namespace ty::ar {

namespace {

// The constant spherical harmonic: the mean of an expansion over the sphere is L00 * kY00.
constexpr float kY00 = 0.282095f;
// A hit's normal must be this close to straight up for its surface to be a floor or a table.
constexpr float kUpwardNormal = 0.9f;

float Luminance(Vec3 rgb) {
    return 0.2126f * rgb.x + 0.7152f * rgb.y + 0.0722f * rgb.z;
}

// A linear value as a camera image stores it (gamma 2.2), so the brightness
// reads like the average pixel intensity of the image.
float Encode(float linear) {
    // Negative input is raised to 0 first, since pow of a negative base with a fractional exponent
    // is NaN. A linear 0.5 comes out as about 0.73.
    return std::pow(std::max(linear, 0.0f), 1.0f / 2.2f);
}

// The correlated colour temperature of a linear sRGB colour (McCamy's cubic in
// the CIE 1931 chromaticity), or none for a colour too dark or not a colour.
std::optional<float> ColorTemperature(Vec3 rgb) {
    // The luminance floor also keeps the sum below above zero, so the chromaticity divisions are
    // defined.
    if (rgb.x < 0 || rgb.y < 0 || rgb.z < 0 || Luminance(rgb) <= 1e-4f) return std::nullopt;
    const float x = 0.4124f * rgb.x + 0.3576f * rgb.y + 0.1805f * rgb.z;
    const float y = 0.2126f * rgb.x + 0.7152f * rgb.y + 0.0722f * rgb.z;
    const float z = 0.0193f * rgb.x + 0.1192f * rgb.y + 0.9505f * rgb.z;
    const float sum = x + y + z;
    // White (1, 1, 1) has chromaticity of about (0.3127, 0.3290), which gives n = 0.135 and
    // roughly 6500 K.
    const float n = (x / sum - 0.3320f) / (0.1858f - y / sum);
    const float kelvin = ((449.0f * n + 3525.0f) * n + 6823.3f) * n + 5520.33f;
    // The cubic holds from about 2000 K to 12500 K.
    return std::clamp(kelvin, 1500.0f, 12500.0f);
}

// The session's reference space in the engine's axes (z negated), before the floor shift.
Vec3 ToEngineAxes(Vec3 p) {
    return {p.x, p.y, -p.z};
}

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Does nothing when the id is absent, so Changed can call it without looking first.
void Erase(std::vector<int>& list, int id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

}  // namespace

LightEstimation EstimateLight(const XrLightReport& report) {
    LightEstimation estimate;
    std::optional<Vec3> ambient;
    if (report.sphericalHarmonics) {
        const auto& sh = *report.sphericalHarmonics;
        // The first RGB triple is enough: the higher harmonics average to zero over the sphere.
        ambient = Vec3{sh[0], sh[1], sh[2]} * kY00;
    }
    if (ambient) {
        estimate.averageBrightness = Encode(Luminance(*ambient));
    } else if (report.primaryLightIntensity) {
        estimate.averageBrightness = Encode(Luminance(*report.primaryLightIntensity));
    }
    if (report.primaryLightIntensity)
        estimate.averageColorTemperature = ColorTemperature(*report.primaryLightIntensity);
    // Reached also when a primary light was reported but was too dark for a colour temperature,
    // not just when it is missing.
    if (!estimate.averageColorTemperature && ambient)
        estimate.averageColorTemperature = ColorTemperature(*ambient);
    return estimate;
}

// At most one callback is queued at a time. It reads pending_ when it runs instead of capturing
// the report, so a later submit just overwrites the value.
void WebXrSession::SubmitFrame(XrFrameReport report) {
    pending_ = std::move(report);
    if (pendingPosted_) return;
    pendingPosted_ = true;
    // Applied at the start of the next frame; the handle finds the session only
    // while it still exists.
    World& w = world();
    w.PostInput([&w, handle = object().handle()] {
        Object* o = w.Resolve(handle);
        WebXrSession* self = o ? o->GetComponent<WebXrSession>() : nullptr;
        if (!self) return;
        // Cleared before the enabled check, so a report dropped while the session is disabled does
        // not stop later submits from posting.
        self->pendingPosted_ = false;
        std::optional<XrFrameReport> latest = std::move(self->pending_);
        // Moving from an optional leaves it engaged; the reset is what empties it.
        self->pending_.reset();
        if (latest && self->isActiveAndEnabled()) self->Apply(std::move(*latest));
    });
}

void WebXrSession::Apply(XrFrameReport report) {
    tracking_ = report.view.has_value();
    // A plane list is used even when the view is lost, and an empty list removes every plane. Hits
    // count only while there is a view.
    if (report.planes) {
        TrackPlanes(*report.planes);
    } else if (tracking_) {
        GrowFromHits(report.centreHits);
    }
    if (tracking_) {
        FollowFloor(report.view->position.y);
        MoveCamera(report);
    }
    // Set without tracking too, so Update still raises a frame event with the current light.
    light_ = EstimateLight(report.light);
    newFrame_ = true;
}

// Needs report.view to be present; Apply calls it only after checking that.
void WebXrSession::MoveCamera(const XrFrameReport& report) {
    if (!camera) return;
    const XrPose& view = *report.view;
    Vec3 position = ToEngineAxes(view.position);
    position.y -= floorLevel_;
    const Quat q = view.orientation;
    // Mirroring z reverses the sense of turns about x and y but keeps turns about z, hence the two
    // negated components.
    camera->object().SetPositionAndRotation(position, Normalize(Quat{-q.x, -q.y, q.z, q.w}));
    // Written as a negated test so that NaN is refused along with zero and negatives; the field of
    // view then keeps its last value.
    if (!(report.projectionYScale > 0)) return;
    // The screen is letterboxed into the viewport: it spans all of the view's
    // height, or less when the viewport is wider than the screen's shape.
    const Screen& screen = world().screen();
    float covered = 1;
    if (report.viewportWidth > 0 && report.viewportHeight > 0 && screen.width > 0) {
        // A 1000 x 2000 viewport with a 1000 x 1600 screen gives 0.8: the screen fills the width
        // and 80% of the height. With a projectionYScale of 1 the field of view is then about 77
        // degrees instead of 90.
        covered = std::min(
            1.0f,
            static_cast<float>(report.viewportWidth) * static_cast<float>(screen.height) /
                (static_cast<float>(screen.width) * static_cast<float>(report.viewportHeight)));
    }
    camera->fieldOfView = 2 * std::atan(covered / report.projectionYScale) * kRadToDeg;
}

// Brings planes_ in line with the list. A known plane that is now not horizontal, or has too few
// corners, is left out of `seen` and so removed like one that vanished.
void WebXrSession::TrackPlanes(const std::vector<XrPlaneReport>& reports) {
    std::vector<int> seen;
    for (const XrPlaneReport& r : reports) {
        std::size_t corners = r.polygon.size() / 2;
        // WebXR closes the polygon with its first point again.
        if (corners > 1 && r.polygon[0] == r.polygon[2 * corners - 2] &&
            r.polygon[1] == r.polygon[2 * corners - 1])
            --corners;
        if (!r.horizontal || corners < 3) continue;
        TrackedPlane plane;
        plane.boundary.reserve(corners);
        float heightSum = 0;
        for (std::size_t i = 0; i < corners; ++i) {
            const Vec3 local{r.polygon[2 * i], 0, r.polygon[2 * i + 1]};
            // The pose is applied in WebXR's own axes and z is flipped afterwards; flipping the
            // local point first would mismatch the rotation.
            const Vec3 p =
                ToEngineAxes(Rotate(Normalize(r.pose.orientation), local) + r.pose.position);
            plane.boundary.push_back(p);
            heightSum += p.y;
        }
        // A slightly tilted plane is flattened to the mean height of its corners, because raycasts
        // treat each plane as level.
        plane.height = heightSum / static_cast<float>(corners);
        for (Vec3& p : plane.boundary) p.y = plane.height;
        if (SignedAreaXZ(plane.boundary) < 0)
            std::reverse(plane.boundary.begin(), plane.boundary.end());
        seen.push_back(r.id);
        // The plane is passed as an lvalue, so it is still intact for the comparison and the move
        // below.
        auto [it, added] = planes_.try_emplace(r.id, plane);
        if (added) {
            Changed(changes_.added, r.id);
        } else if (it->second.height != plane.height || it->second.boundary != plane.boundary) {
            it->second = std::move(plane);
            Changed(changes_.updated, r.id);
        }
    }
    for (auto it = planes_.begin(); it != planes_.end();) {
        if (Contains(seen, it->first)) {
            ++it;
            continue;
        }
        // Told before the erase, which invalidates the iterator the id is read from.
        Changed(changes_.removed, it->first);
        it = planes_.erase(it);
    }
}

void WebXrSession::GrowFromHits(const std::vector<XrPose>& hits) {
    // The nearest hit is often not the floor: a chair's seat or a table stands in
    // front of it along the ray, and the floor comes third or fourth.
    for (const XrPose& hit : hits) GrowFromHit(hit);
}

void WebXrSession::GrowFromHit(const XrPose& hit) {
    if (Rotate(Normalize(hit.orientation), Vec3::Up()).y < kUpwardNormal) return;
    const Vec3 p = ToEngineAxes(hit.position);
    // The plane at the hit's height, the nearest in height if several are close.
    auto found = planes_.end();
    for (auto it = planes_.begin(); it != planes_.end(); ++it) {
        const float gap = std::fabs(it->second.height - p.y);
        if (gap < kSamePlaneHeight &&
            (found == planes_.end() || gap < std::fabs(found->second.height - p.y)))
            found = it;
    }
    const float half = kHitPatchSize * 0.5f;
    if (found == planes_.end()) {
        TrackedPlane plane;
        plane.height = p.y;
        found = planes_.emplace(nextHitPlaneId_++, std::move(plane)).first;
        Changed(changes_.added, found->first);
    }
    TrackedPlane& plane = found->second;
    const float y = plane.height;
    const std::vector<Vec3> square{{p.x - half, y, p.z - half},
                                   {p.x + half, y, p.z - half},
                                   {p.x + half, y, p.z + half},
                                   {p.x - half, y, p.z + half}};
    if (std::all_of(square.begin(), square.end(),
                    [&](Vec3 c) { return InsidePolygonXZ(plane.boundary, c.x, c.z); }))
        return;
    std::vector<Vec3> points = plane.boundary;
    points.insert(points.end(), square.begin(), square.end());
    plane.boundary = ConvexHullXZ(std::move(points));
    Changed(changes_.updated, found->first);
}

// With planes at -1.2 and -0.5 and the viewer at 0.1, the floor level becomes -1.2 and the upper
// plane lies at world height 0.7.
void WebXrSession::FollowFloor(float viewerHeight) {
    std::optional<float> lowest;
    for (const auto& [id, plane] : planes_) {
        if (plane.height < viewerHeight && (!lowest || plane.height < *lowest))
            lowest = plane.height;
    }
    // With no plane below the viewer the last level stays, so the world does not jump when planes
    // disappear for a while.
    if (!lowest || *lowest == floorLevel_) return;
    floorLevel_ = *lowest;
    // Every plane's world height moved with the floor.
    for (const auto& [id, plane] : planes_) Changed(changes_.updated, id);
}

// The list must be one of the three in changes_, since its address selects the rule. Together the
// rules leave an id in one list at most: added then updated stays added, updated then removed is
// just removed, and added then removed vanishes.
void WebXrSession::Changed(std::vector<int>& list, int id) {
    if (&list == &changes_.added) {
        // Back within the same frame: it was never told gone, only changed.
        if (Contains(changes_.removed, id)) {
            Erase(changes_.removed, id);
            Changed(changes_.updated, id);
            return;
        }
    } else if (&list == &changes_.updated) {
        if (Contains(changes_.added, id)) return;
    } else {
        Erase(changes_.updated, id);
        // Gone before it was told: nothing to tell.
        if (Contains(changes_.added, id)) {
            Erase(changes_.added, id);
            return;
        }
    }
    if (!Contains(list, id)) list.push_back(id);
}

bool WebXrSession::Raycast(Vec3 screenPoint, std::vector<ARRaycastHit>& hits,
                           TrackableType accepted) {
    hits.clear();
    if (!tracking_ || !camera) return false;
    const Screen& s = world().screen();
    const Ray ray = camera->ScreenPointToRay(screenPoint, s.width, s.height);
    for (const auto& [id, plane] : planes_) {
        const float height = plane.height - floorLevel_;
        // The origin must be above the plane, so tables higher than the camera give no hit.
        if (ray.origin.y <= height) continue;
        const float t = RayToHeight(ray, height);
        if (t < 0) continue;
        const Vec3 p = ray.origin + ray.direction * t;
        TrackableType type = kNone;
        // With both types accepted, a point outside the polygon still counts as estimated. With
        // kPlaneEstimated alone, points inside are reported as estimated too.
        if ((accepted & kPlaneWithinPolygon) && InsidePolygonXZ(plane.boundary, p.x, p.z)) {
            type = kPlaneWithinPolygon;
        } else if (accepted & kPlaneEstimated) {
            type = kPlaneEstimated;
        }
        if (type == kNone) continue;
        ARRaycastHit hit;
        hit.pose = {p, Quat::Identity()};
        hit.distance = t;
        hit.trackableId = id;
        hit.hitType = type;
        hits.push_back(hit);
    }
    // Stable, so hits at equal distances stay in id order, the order of the map.
    std::stable_sort(hits.begin(), hits.end(), [](const ARRaycastHit& a, const ARRaycastHit& b) {
        return a.distance < b.distance;
    });
    return !hits.empty();
}

std::vector<DetectedPlane> WebXrSession::Planes() const {
    std::vector<DetectedPlane> planes;
    planes.reserve(planes_.size());
    for (const auto& [id, tracked] : planes_) {
        DetectedPlane plane;
        plane.id = id;
        plane.height = tracked.height - floorLevel_;
        plane.boundary = tracked.boundary;
        for (Vec3& p : plane.boundary) p.y = plane.height;
        planes.push_back(std::move(plane));
    }
    return planes;
}

void WebXrSession::Update() {
    if (!changes_.added.empty() || !changes_.updated.empty() || !changes_.removed.empty()) {
        // Taken out and reset before raising, so changes recorded while handlers run go into a
        // fresh set for the next Update.
        const PlanesChangedEventArgs changes = std::move(changes_);
        changes_ = {};
        planesChanged.Raise(changes);
    }
    // An Update without a newly applied report raises no frame event.
    if (!newFrame_) return;
    newFrame_ = false;
    frameReceived.Raise(CameraFrameEventArgs{light_});
}

}  // namespace ty::ar
