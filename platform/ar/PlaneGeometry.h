#pragma once
// Geometry the AR providers share: rays against horizontal planes and boundary
// polygons in the x/z plane (seen from above, y up).

#include <vector>

#include "platform/Math.h"
#include "platform/Render.h"

namespace ty::ar {

// How far along the ray it meets the plane y = height, or a negative value
// when it runs parallel to it or away from it.
float RayToHeight(const Ray& ray, float height);

// The convex hull of the points' x/z, counter-clockwise seen from above; the
// points keep their y. Fewer than three points come back as they are.
std::vector<Vec3> ConvexHullXZ(std::vector<Vec3> points);

// Twice the signed area of the polygon's x/z: positive when its corners run
// counter-clockwise seen from above.
float SignedAreaXZ(const std::vector<Vec3>& polygon);

// Whether (x, z) lies inside a simple polygon (convex or not, either winding);
// points on an edge are inside.
bool InsidePolygonXZ(const std::vector<Vec3>& polygon, float x, float z);

}  // namespace ty::ar
