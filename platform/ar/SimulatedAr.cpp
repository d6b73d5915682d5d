/*
 * Simulates AR tracking against a known room: rays cast from the camera gather looking time on a
 * grid of floor cells and on the listed furniture tops, and what has been looked at long enough
 * becomes a detected plane. Update observes, reports changed planes, then raises the light event.
 * Raycast and Planes read the same detection state, and the plane ids in their answers match those
 * in the events. ResetTracking sizes that state, so it has to run again after room or cellSize
 * changes.
 */
#include "platform/ar/SimulatedAr.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/ar/PlaneGeometry.h"

namespace ty::ar {

namespace {

// Slab test of a segment against an axis-aligned box.
bool SegmentHitsBox(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
    // t0 to t1 is the stretch of the segment, as fractions of its length, that lies inside every
    // slab tested so far. Starting from 0 and 1 leaves out boxes behind a or beyond b.
    float t0 = 0, t1 = 1;
    const float pa[3] = {a.x, a.y, a.z};
    const float pb[3] = {b.x, b.y, b.z};
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        const float d = pb[i] - pa[i];
        // Parallel to this pair of faces the division below would blow up; such a segment can only
        // hit if it already runs between them.
        if (std::fabs(d) < 1e-9f) {
            if (pa[i] < l[i] || pa[i] > h[i]) return false;
            continue;
        }
        // From x = 0 to 4 against a box spanning 1 to 2, ta is 0.25 and tb 0.5. Run from 4 to 0
        // they come out as 0.75 and 0.5, hence the swap.
        float ta = (l[i] - pa[i]) / d;
        float tb = (h[i] - pa[i]) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether (x, z) lies inside a convex polygon given counter-clockwise seen
// from above; points on an edge are inside.
bool InsideConvex(const std::vector<Vec3>& poly, float x, float z) {
    if (poly.size() < 3) return false;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec3 a = poly[i];
        const Vec3 b = poly[(i + 1) % poly.size()];
        // Negative means the point is on the outer side of edge a-b. The small tolerance lets
        // points on an edge pass despite rounding.
        const float cross = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
        if (cross < -1e-6f) return false;
    }
    return true;
}

}  // namespace

// The room has to be filled in before the component wakes; otherwise ResetTracking must be called
// again afterwards.
void SimulatedArSession::Awake() {
    ResetTracking();
}

// Rounding up lets the last column and row cover a leftover strip: 4.1 m of floor with 0.5 m cells
// gives 9 columns, the last reaching past floorMax. An empty room still gets one cell. The
// reported state is left alone, so the next ReportPlaneChanges can announce planes lost here as
// removed.
void SimulatedArSession::ResetTracking() {
    cols_ =
        std::max(1, static_cast<int>(std::ceil((room.floorMax.x - room.floorMin.x) / cellSize)));
    rows_ =
        std::max(1, static_cast<int>(std::ceil((room.floorMax.z - room.floorMin.z) / cellSize)));
    cells_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), Cell{});
    detectedCells_ = 0;
    surfaces_.assign(room.surfaces.size(), Cell{});
    floorBoundary_.clear();
    floorBoundaryDirty_ = true;
}

// Cells are stored row by row along x. std::floor keeps out points just below the minimum edge,
// where a plain cast would turn -0.3 into 0. When the size divides evenly the far edge has no cell
// (x = 4 on a floor from 0 to 4 with 0.5 m cells gives column 8, past the last, 7), so callers
// must handle -1 even for points on the floor.
int SimulatedArSession::CellIndex(float x, float z) const {
    const int cx = static_cast<int>(std::floor((x - room.floorMin.x) / cellSize));
    const int cz = static_cast<int>(std::floor((z - room.floorMin.z) / cellSize));
    if (cx < 0 || cz < 0 || cx >= cols_ || cz >= rows_) return -1;
    return cz * cols_ + cx;
}

bool SimulatedArSession::OnFloor(float x, float z) const {
    if (!room.OnFloor(x, z)) return false;
    // Furniture standing on the floor covers it.
    for (const auto& f : room.furniture) {
        for (const auto& b : f.boxes) {
            // A box whose underside is more than 5 cm up leaves the floor below it free: a table
            // top centred at 0.7 m and 0.04 m thick starts at 0.68 m and covers nothing.
            if (b.center.y - b.size.y * 0.5f > 0.05f) continue;
            if (std::fabs(x - b.center.x) < b.size.x * 0.5f &&
                std::fabs(z - b.center.z) < b.size.z * 0.5f) {
                return false;
            }
        }
    }
    return true;
}

bool SimulatedArSession::IsSurfaceBox(std::size_t furniture, std::size_t box) const {
    for (std::size_t i = 0; i < room.surfaces.size(); ++i) {
        const RoomSurface& s = room.surfaces[i];
        // An unset index of -1 casts to the largest size_t and so matches no box.
        if (static_cast<std::size_t>(s.furniture) == furniture &&
            static_cast<std::size_t>(s.box) == box && IsSurfaceDetected(i)) {
            return true;
        }
    }
    return false;
}

bool SimulatedArSession::Occluded(Vec3 from, Vec3 point, bool skipDetectedSurfaces) const {
    // Stop just short of the point so the surface it lies on does not count.
    const Vec3 to = point + Normalize(from - point) * 0.002f;
    for (std::size_t fi = 0; fi < room.furniture.size(); ++fi) {
        const auto& boxes = room.furniture[fi].boxes;
        for (std::size_t bi = 0; bi < boxes.size(); ++bi) {
            // Raycast skips detected tops so that a ray can also report the floor behind them;
            // Observe does not, because there every box blocks the view.
            if (skipDetectedSurfaces && IsSurfaceBox(fi, bi)) continue;
            const Vec3 half = boxes[bi].size * 0.5f;
            if (SegmentHitsBox(from, to, boxes[bi].center - half, boxes[bi].center + half)) {
                return true;
            }
        }
    }
    return false;
}

// The early return keeps detectedCells_ equal to the number of detected cells, and the dirty flag
// makes the next FloorBoundary call rebuild the outline.
void SimulatedArSession::DetectCell(Cell& c) {
    if (c.detected) return;
    c.detected = true;
    ++detectedCells_;
    floorBoundaryDirty_ = true;
}

// Detects a disc of floor at once, with no regard to the camera, line of sight or looking time. A
// radius of 0 still takes the one sample at the centre. cellSize must be positive, or the loops
// would not advance.
void SimulatedArSession::MarkSeen(Vec3 center, float radius) {
    // Samples half a cell apart, stepped by adding: the scan the tests pin.
    // NOLINTBEGIN(clang-analyzer-security.FloatLoopCounter)
    for (float x = center.x - radius; x <= center.x + radius; x += cellSize * 0.5f) {
        for (float z = center.z - radius; z <= center.z + radius; z += cellSize * 0.5f) {
            if ((x - center.x) * (x - center.x) + (z - center.z) * (z - center.z) >
                radius * radius) {
                continue;
            }
            if (!OnFloor(x, z)) continue;
            const int i = CellIndex(x, z);
            if (i < 0) continue;
            Cell& c = cells_[static_cast<std::size_t>(i)];
            c.seen = std::max(c.seen, secondsToDetect);
            DetectCell(c);
        }
    }
    // NOLINTEND(clang-analyzer-security.FloatLoopCounter)
}

// An index past the end is ignored. The floor outline does not depend on surfaces, so it is not
// marked dirty.
void SimulatedArSession::MarkSurfaceSeen(std::size_t index) {
    if (index >= surfaces_.size()) return;
    surfaces_[index].seen = std::max(surfaces_[index].seen, secondsToDetect);
    surfaces_[index].detected = true;
}

void SimulatedArSession::Observe(float dt) {
    if (!camera || dt <= 0) return;
    const Screen& s = world().screen();
    const float aspect = static_cast<float>(s.width) / static_cast<float>(std::max(1, s.height));
    const Vec3 eye = camera->object().position();
    // Each frame a patch (or a surface) counts once, however many rays fall in it.
    std::vector<int> touched;
    std::vector<bool> surfaceSeen(room.surfaces.size(), false);
    for (int r = 0; r < sampleRows; ++r) {
        for (int c = 0; c < sampleColumns; ++c) {
            // Rays pass through the middle of each sample cell: 4 columns give 0.125, 0.375, 0.625
            // and 0.875.
            const float vx = (static_cast<float>(c) + 0.5f) / static_cast<float>(sampleColumns);
            const float vy = (static_cast<float>(r) + 0.5f) / static_cast<float>(sampleRows);
            const Ray ray = camera->ViewportPointToRay(vx, vy, aspect);
            for (std::size_t si = 0; si < room.surfaces.size(); ++si) {
                const RoomSurface& surface = room.surfaces[si];
                const float ts = RayToHeight(ray, surface.center.y);
                if (ts < 0 || ts > maxTrackingDistance) continue;
                const Vec3 q = ray.origin + ray.direction * ts;
                if (!surface.Contains(q.x, q.z) || Occluded(eye, q, false)) continue;
                surfaceSeen[si] = true;
            }
            const float t = RayToHeight(ray, 0);
            if (t < 0 || t > maxTrackingDistance) continue;
            const Vec3 p = ray.origin + ray.direction * t;
            if (!OnFloor(p.x, p.z) || Occluded(eye, p, false)) continue;
            // A sample sees a patch of floor around it, larger further away,
            // as the camera's features spread out with distance.
            const float radius = cellSize * 1.5f + t * 0.03f;
            // With 0.1 m cells and t = 2 the radius is 0.15 + 0.06 = 0.21 m, so reach is 3 and a 7
            // by 7 block of offsets is tried, trimmed to the circle below.
            const int reach = static_cast<int>(std::ceil(radius / cellSize));
            for (int dz = -reach; dz <= reach; ++dz) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const float x = p.x + static_cast<float>(dx) * cellSize;
                    const float z = p.z + static_cast<float>(dz) * cellSize;
                    if ((x - p.x) * (x - p.x) + (z - p.z) * (z - p.z) > radius * radius) continue;
                    // Patches already detected need no more looking at.
                    const int i = CellIndex(x, z);
                    if (i < 0 || cells_[static_cast<std::size_t>(i)].detected) continue;
                    if (OnFloor(x, z)) touched.push_back(i);
                }
            }
        }
    }
    // Neighbouring rays push the same cell many times; without this, dt would be added once per
    // ray and detection would speed up with the sample count.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int i : touched) {
        Cell& cell = cells_[static_cast<std::size_t>(i)];
        // Looking time adds up over separate glances and is not lost when the camera turns away.
        // With secondsToDetect at 0.5 and frames of 0.25 s, the second frame detects the cell.
        cell.seen += dt;
        if (cell.seen >= secondsToDetect) DetectCell(cell);
    }
    // One unblocked ray counts for the whole rectangle, so a surface is detected all at once,
    // while the floor grows cell by cell.
    for (std::size_t si = 0; si < surfaces_.size(); ++si) {
        if (!surfaceSeen[si]) continue;
        surfaces_[si].seen += dt;
        if (surfaces_[si].seen >= secondsToDetect) surfaces_[si].detected = true;
    }
}

bool SimulatedArSession::IsDetected(Vec3 p) const {
    // A detected cell can extend under the edge of a piece of furniture; the covered part still
    // counts as not detected. The height p.y is ignored.
    if (!OnFloor(p.x, p.z)) return false;
    const int i = CellIndex(p.x, p.z);
    return i >= 0 && cells_[static_cast<std::size_t>(i)].detected;
}

bool SimulatedArSession::IsSurfaceDetected(std::size_t index) const {
    return index < surfaces_.size() && surfaces_[index].detected;
}

// The outline is rebuilt only after a cell was detected or tracking was reset. The reference
// points at the cached vector, whose contents change with the next rebuild, so copy it to keep it.
const std::vector<Vec3>& SimulatedArSession::FloorBoundary() const {
    if (!floorBoundaryDirty_) return floorBoundary_;
    floorBoundaryDirty_ = false;
    std::vector<Vec3> corners;
    for (int z = 0; z < rows_; ++z) {
        for (int x = 0; x < cols_; ++x) {
            const int i = z * cols_ + x;
            if (!cells_[static_cast<std::size_t>(i)].detected) continue;
            const float x0 = room.floorMin.x + static_cast<float>(x) * cellSize;
            const float z0 = room.floorMin.z + static_cast<float>(z) * cellSize;
            corners.push_back({x0, 0, z0});
            corners.push_back({x0 + cellSize, 0, z0});
            corners.push_back({x0, 0, z0 + cellSize});
            corners.push_back({x0 + cellSize, 0, z0 + cellSize});
        }
    }
    floorBoundary_ = ConvexHullXZ(std::move(corners));
    return floorBoundary_;
}

bool SimulatedArSession::InsideFloorPolygon(float x, float z) const {
    // The reported boundary is the convex outline of what has been seen; a
    // hit needs the patch itself to have been seen, so floor inside the
    // outline that the camera never looked at is not hit.
    return detectedCells_ > 0 && InsideConvex(FloorBoundary(), x, z) && IsDetected({x, 0, z});
}

bool SimulatedArSession::Raycast(Vec3 screenPoint, std::vector<ARRaycastHit>& hits,
                                 TrackableType accepted) {
    // Cleared before the camera check, so that a failed call leaves no hits from an earlier one.
    hits.clear();
    if (!camera) return false;
    const Screen& s = world().screen();
    const Ray ray = camera->ScreenPointToRay(screenPoint, s.width, s.height);
    // One hit on plane `id` at `height` where the ray meets it, if accepted.
    auto consider = [&](int id, float height, auto&& insidePolygon) {
        // Unlike in Observe, maxTrackingDistance does not apply: a plane once detected can be hit
        // from further away.
        const float t = RayToHeight(ray, height);
        if (t < 0) return;
        const Vec3 p = ray.origin + ray.direction * t;
        // Floor inside the outline that was never looked at fails insidePolygon, so it can only
        // come back as an estimated hit. If the caller does not accept that kind, the type stays
        // kNone and nothing is added.
        TrackableType type = kNone;
        if (insidePolygon(p) && (accepted & kPlaneWithinPolygon)) {
            type = kPlaneWithinPolygon;
        } else if (accepted & kPlaneEstimated) {
            type = kPlaneEstimated;
        }
        if (type == kNone || Occluded(ray.origin, p, true)) return;
        ARRaycastHit hit;
        hit.pose.position = p;
        hit.pose.rotation = Quat::Identity();
        hit.distance = t;
        hit.trackableId = id;
        hit.hitType = type;
        hits.push_back(hit);
    };
    if (detectedCells_ > 0) {
        consider(kFloorPlaneId, 0.0f, [&](Vec3 p) { return InsideFloorPolygon(p.x, p.z); });
    }
    for (std::size_t i = 0; i < room.surfaces.size(); ++i) {
        if (!IsSurfaceDetected(i)) continue;
        const RoomSurface& surface = room.surfaces[i];
        consider(kFirstSurfaceId + static_cast<int>(i), surface.center.y,
                 [&](Vec3 p) { return surface.Contains(p.x, p.z); });
    }
    // Planes were tried floor first, then by surface index; the stable sort keeps that order for
    // equal distances.
    std::stable_sort(hits.begin(), hits.end(), [](const ARRaycastHit& a, const ARRaycastHit& b) {
        return a.distance < b.distance;
    });
    return !hits.empty();
}

std::vector<DetectedPlane> SimulatedArSession::Planes() const {
    std::vector<DetectedPlane> planes;
    if (detectedCells_ > 0) {
        DetectedPlane floor;
        floor.id = kFloorPlaneId;
        floor.height = 0;
        floor.boundary = FloorBoundary();
        planes.push_back(std::move(floor));
    }
    for (std::size_t i = 0; i < room.surfaces.size(); ++i) {
        if (!IsSurfaceDetected(i)) continue;
        const RoomSurface& s = room.surfaces[i];
        const float hx = s.sizeX * 0.5f, hz = s.sizeZ * 0.5f;
        const float y = s.center.y;
        DetectedPlane plane;
        // The id follows the position in room.surfaces, as in Raycast and ReportPlaneChanges, so
        // reordering that list changes which surface an id means.
        plane.id = kFirstSurfaceId + static_cast<int>(i);
        plane.height = y;
        plane.boundary = {{s.center.x - hx, y, s.center.z - hz},
                          {s.center.x - hx, y, s.center.z + hz},
                          {s.center.x + hx, y, s.center.z + hz},
                          {s.center.x + hx, y, s.center.z - hz}};
        planes.push_back(std::move(plane));
    }
    return planes;
}

// With lightEstimation off, the light clock stands still and frameReceived is not raised.
void SimulatedArSession::EmitLight() {
    if (!lightEstimation) return;
    lightClock_ += world().time().realDelta;
    const double t = lightClock_;
    CameraFrameEventArgs args;
    // A room light that breathes slowly, like clouds passing a window.
    const float brightness =
        static_cast<float>(0.85 + 0.1 * std::sin(t * 0.15) + 0.03 * std::sin(t * 0.9));
    const float kelvin = static_cast<float>(5600 + 500 * std::sin(t * 0.07));
    // Now and then the estimate lacks one value, as a real one can.
    const int phase = static_cast<int>(std::fmod(t, 20.0));
    if (phase != 7) args.lightEstimation.averageBrightness = brightness;
    if (phase != 13) args.lightEstimation.averageColorTemperature = kelvin;
    frameReceived.Raise(args);
}

// Compares the detection state with what was last reported, so changes made by MarkSeen or
// ResetTracking between frames are picked up here as well.
void SimulatedArSession::ReportPlaneChanges() {
    PlanesChangedEventArgs args;
    auto compare = [&](int id, bool was, bool is, bool grew) {
        if (is && !was) {
            args.added.push_back(id);
        } else if (was && !is) {
            args.removed.push_back(id);
        } else if (is && grew) {
            args.updated.push_back(id);
        }
    };
    compare(kFloorPlaneId, reportedFloorCells_ > 0, detectedCells_ > 0,
            detectedCells_ != reportedFloorCells_);
    reportedFloorCells_ = detectedCells_;
    // The longer of the two lists is walked, so that surfaces dropped from the room by a reset are
    // still reported as removed; IsSurfaceDetected is false for their indices.
    const std::size_t surfaces = std::max(surfaces_.size(), reportedSurfaces_.size());
    reportedSurfaces_.resize(surfaces, false);
    for (std::size_t i = 0; i < surfaces; ++i) {
        const bool detected = IsSurfaceDetected(i);
        // A surface has a fixed rectangle, so it is never listed as updated.
        compare(kFirstSurfaceId + static_cast<int>(i), reportedSurfaces_[i], detected, false);
        reportedSurfaces_[i] = detected;
    }
    reportedSurfaces_.resize(surfaces_.size());
    // The reported state is already stored at this point, so anything a handler changes shows up
    // as a difference in the next frame.
    if (!args.added.empty() || !args.updated.empty() || !args.removed.empty()) {
        planesChanged.Raise(args);
    }
}

void SimulatedArSession::Update() {
    // Real time is used, so tracking goes on while timeScale is 0. Planes are reported before the
    // light event, the order ArSession promises to its listeners.
    Observe(world().time().realDelta);
    ReportPlaneChanges();
    EmitLight();
}

}  // namespace ty::ar
