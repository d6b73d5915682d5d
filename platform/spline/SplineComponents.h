#pragma once
// The spline package's scene components: a curve on an object, a sampler
// that reads it, movable nodes that push their pose into curve points, and a
// tube that follows the curve.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Render.h"
#include "platform/spline/SplineCurve.h"

namespace ty {

// A curve whose control points lie in its object's local space. Samples are
// reported in world space (the object's pose and scale applied).
class SplineComputer : public Component {
public:
    // The curve, with its sample space set to the object's current world pose.
    const SplineCurve& curve() const;
    SplineCurve& editableCurve() { return curve_; }
    void SetPoints(std::vector<SplinePoint> points) { curve_.SetPoints(std::move(points)); }
    // Rebuilds the arc-length table at once (sampling sees the latest points).
    void RebuildImmediate();
    // Bumped whenever the points or the pose that samples see change.
    std::uint64_t version() const;

private:
    mutable SplineCurve curve_;
    mutable std::uint64_t version_ = 0;
    mutable SplineTransform lastTransform_;
};

// A reader of a computer's curve (the curve a tool samples).
class SplineUser : public Component {
public:
    SplineComputer* spline = nullptr;
    const SplineCurve* curve() const { return spline ? &spline->curve() : nullptr; }
    // Rebuilds at once; with sampleComputer the computer rebuilds first.
    void RebuildImmediate(bool sampleComputer);
};

// A movable node attached to curve points: its world position, mapped into
// each computer's local space, becomes the point's position.
class SplineNode : public Component {
public:
    struct Connection {
        SplineComputer* computer = nullptr;
        std::size_t pointIndex = 0;
    };
    std::vector<Connection> connections;

    // Pushes the node's pose into every connected curve point.
    void UpdateConnectedComputers();
    void Update() override { UpdateConnectedComputers(); }
};

// A tube mesh along a computer's curve, handed to the renderer on the same
// object; rebuilt when the curve changes.
class TubeGenerator : public Component {
public:
    SplineComputer* spline = nullptr;
    float radius = 0.004f;
    int sides = 8;
    float segmentsPerMetre = 60;

    void RebuildImmediate();
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<MeshData> mesh_;
    std::uint64_t builtVersion_ = ~0ull;
};

}  // namespace ty
