/*
 * Ties spline curves to scene objects. Readers get the curve through the computer, which first
 * syncs it to the object's pose, while nodes write their positions into its points. A tube polls
 * the computer's version in Update and rebuilds when it differs from the one it last built at.
 */
#include "platform/spline/SplineComponents.h"

#include "platform/World.h"
#include "platform/spline/TubeMesh.h"

namespace ty {

const SplineCurve& SplineComputer::curve() const {
    SplineTransform t{object().position(), object().rotation(), object().lossyScale()};
    if (!(t == lastTransform_)) {
        lastTransform_ = t;
        ++version_;
    }
    curve_.SetTransform(t);
    return curve_;
}

void SplineComputer::RebuildImmediate() {
    curve();
    curve_.Rebuild();
    ++version_;
}

// Calls curve() first so that a moved object is counted. Point edits leave version_ alone and show
// through the dirty flag: a dirty curve at 5 reads as 6.
std::uint64_t SplineComputer::version() const {
    curve();
    return version_ + (curve_.IsDirty() ? 1 : 0);
}

void SplineUser::RebuildImmediate(bool sampleComputer) {
    if (spline && sampleComputer) spline->RebuildImmediate();
}

void SplineNode::UpdateConnectedComputers() {
    const Vec3 world = object().position();
    for (const Connection& c : connections) {
        if (!c.computer) continue;
        const Vec3 local = c.computer->object().InverseTransformPoint(world);
        SplineCurve& curve = c.computer->editableCurve();
        // An unchanged position is skipped because SetPointPosition marks the curve dirty, so a
        // resting node would keep forcing rebuilds.
        if (c.pointIndex < curve.PointCount() && !(curve.Point(c.pointIndex).position == local)) {
            curve.SetPointPosition(c.pointIndex, local);
        }
    }
}

void TubeGenerator::Awake() {
    mesh_ = std::make_shared<MeshData>();
    if (auto* r = GetComponent<MeshRenderer>()) {
        r->mesh = MeshKind::Custom;
        r->custom = mesh_;
    }
}

void TubeGenerator::RebuildImmediate() {
    if (!spline || !mesh_) return;
    const SplineCurve& c = spline->curve();
    TubeMesh tube = BuildTube(c, radius, sides, TubeSegmentsFor(c, segmentsPerMetre, 4));
    // The tube is drawn at the world pose of this object: bring the world
    // samples back into its local space.
    mesh_->positions.clear();
    mesh_->normals.clear();
    const Quat inv = Conjugate(object().rotation());
    for (const Vec3& p : tube.positions)
        mesh_->positions.push_back(object().InverseTransformPoint(p));
    for (const Vec3& n : tube.normals) mesh_->normals.push_back(Rotate(inv, n));
    mesh_->indices = std::move(tube.indices);
    mesh_->version++;
    // Read after sampling, which clears the dirty flag; an earlier read could include its extra 1.
    builtVersion_ = spline->version();
}

void TubeGenerator::Update() {
    if (spline && spline->version() != builtVersion_) RebuildImmediate();
}

}  // namespace ty
