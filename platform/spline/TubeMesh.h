#pragma once
// A tube mesh along a curve, for drawing a curve being edited.

#include <cstdint>
#include <vector>

#include "platform/spline/SplineCurve.h"

namespace ty {

// Triangle mesh in the curve's sample space. Rings of `sides` vertices follow
// each other along the curve; triangles wind counter-clockwise seen from
// outside. The ends are open.
struct TubeMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // unit, pointing away from the curve
    std::vector<uint32_t> indices;
};

// A tube of the given radius around curve, with segments + 1 rings spaced
// evenly by arc length and `sides` vertices per ring ((segments + 1) * sides
// vertices and segments * sides * 6 indices). The ring frames start from the
// curve's up at its start and are carried along without twist (rotation
// minimising frames), so a planar curve's rings keep their side in the plane.
// sides is raised to at least 3 and segments to at least 1. The mesh is empty
// when the radius is not positive, the curve has no length or the vertex count
// would not fit 32-bit indices.
TubeMesh BuildTube(const SplineCurve& curve, float radius, int sides, int segments);

// Segment count for a tube with about segmentsPerMetre segments per metre of
// the curve's length, at least minSegments.
int TubeSegmentsFor(const SplineCurve& curve, float segmentsPerMetre, int minSegments = 1);

}  // namespace ty
