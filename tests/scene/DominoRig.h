#pragma once
// A headless domino board on PhysicsWorld, shared by the physics tests and benchmarks:
// layouts (straight, arc, diamond), the floor, switching physics on, the knock, the game's
// freezing of toppled dominoes that have come to rest, and the wave speed measurement.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "scene/DominoPhysics.h"

namespace ty::testing {

using Orvane::Toppleyard::DominoPhysicsValues;
using Orvane::Toppleyard::kDominoPhysics;

// A placed domino root: position on the floor, +z along the track, and the distance along
// the path from the first domino.
struct DominoPlace {
    Pose root;
    float pathDistance = 0;
};

inline std::vector<DominoPlace> StraightRun(int count, float spacing = 0.019f,
                                            Vec3 start = {0, 0, 0}) {
    std::vector<DominoPlace> out;
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(
            {{start + Vec3{0, 0, spacing * float(i)}, Quat::Identity()}, spacing * float(i)});
    return out;
}

// A straight lead-in of leadIn dominoes heading +z, then an arc of the given radius turning
// left through the given angle, then a straight tail of tailCount dominoes.
inline std::vector<DominoPlace> ArcRun(float radius, float degrees, int leadIn, int tailCount,
                                       float spacing = 0.019f) {
    std::vector<DominoPlace> out = StraightRun(leadIn, spacing);
    Vec3 last = out.back().root.position;
    float s = out.back().pathDistance;
    // Circle centre to the left (+x) of the heading +z.
    Vec3 centre = last + Vec3{radius, 0, 0};
    int arcCount = int(std::floor(radius * degrees * kDegToRad / spacing));
    float heading = 0;
    for (int i = 1; i <= arcCount; ++i) {
        float a = spacing * float(i) / radius;  // radians turned
        heading = a;
        Vec3 p = centre + Vec3{-radius * std::cos(a), 0, radius * std::sin(a)};
        s += spacing;
        out.push_back({{p, AngleAxis(a * kRadToDeg, Vec3::Up())}, s});
    }
    last = out.back().root.position;
    Vec3 dir{std::sin(heading), 0, std::cos(heading)};
    Quat rot = AngleAxis(heading * kRadToDeg, Vec3::Up());
    for (int i = 1; i <= tailCount; ++i) {
        s += spacing;
        out.push_back({{last + dir * (spacing * float(i)), rot}, s});
    }
    return out;
}

// A lead-in, the game's diamond (two branches 30 mm apart side to side that split from one
// domino and join into one again), and a tail. Path distance is the distance along +z.
inline std::vector<DominoPlace> DiamondRun(int leadIn, int tailCount, float spacing = 0.019f) {
    std::vector<DominoPlace> out = StraightRun(leadIn, spacing);
    float z0 = out.back().root.position.z;
    const int rows = 10;
    const int half = (rows + 1) / 2;
    for (int i = 1; i <= rows + 1; ++i) {
        int k = (i == half + 1) ? i - 1 : (i > half ? rows + 2 - i : i);
        float z = z0 + spacing * float(i);
        float x0 = -0.5f * 0.03f * float(k - 1);
        out.push_back({{{x0, 0, z}, Quat::Identity()}, z});
        if (k > 1) out.push_back({{{-x0, 0, z}, Quat::Identity()}, z});
    }
    float zEnd = out.back().root.position.z;
    for (int i = 1; i <= tailCount; ++i)
        out.push_back(
            {{{0, 0, zEnd + spacing * float(i)}, Quat::Identity()}, zEnd + spacing * float(i)});
    return out;
}

class DominoRig {
public:
    static constexpr uint32_t kDominoLayer = 1;
    static constexpr uint32_t kFloorLayer = 2;

    explicit DominoRig(const DominoPhysicsValues& values = kDominoPhysics)
        : values_(values), world_(Orvane::Toppleyard::DominoWorldSettings(values)) {
        floor_ = Orvane::Toppleyard::CreateDominoFloor(world_, kFloorLayer, 0, values_);
    }

    // Places standing dominoes, kinematic as the game spawns them.
    void Place(const std::vector<DominoPlace>& places) {
        for (const DominoPlace& p : places) {
            uint64_t index = dominoes_.size();
            dominoes_.push_back(world_.CreateBox(Orvane::Toppleyard::DominoBodyDesc(
                p.root, kDominoLayer, /*kinematic=*/true, index, values_)));
            places_.push_back(p);
            toppleTime_.push_back(std::numeric_limits<float>::quiet_NaN());
        }
    }

    // Every standing domino becomes simulated, as when the game switches physics on.
    void EnablePhysics() {
        for (BodyHandle h : dominoes_) world_.SetKinematic(h, false);
    }

    void Knock(size_t index) { world_.ApplyImpulseLocal(dominoes_[index], values_.knockImpulse); }

    // One fixed step; records topple times of the moving dominoes and, every 0.25 s, freezes
    // toppled dominoes that have come to rest (as the game's domino behaviour does).
    void Step() {
        world_.Step(values_.fixedStep);
        ++steps_;
        time_ = float(steps_) * values_.fixedStep;
        for (BodyHandle h : world_.AwakeBodies()) {
            uint64_t i = world_.UserData(h);
            if (h == floor_ || i >= dominoes_.size() || !std::isnan(toppleTime_[i])) continue;
            if (TiltDegrees(i) > toppleTiltDegrees) {
                toppleTime_[i] = time_;
                ++toppledCount_;
            }
        }
        if (freezeResting && steps_ % 60 == 0) {
            for (BodyHandle h : world_.AwakeBodies()) {
                uint64_t i = world_.UserData(h);
                if (i >= dominoes_.size() || std::isnan(toppleTime_[i])) continue;
                if (Length(world_.GetVelocity(h)) < 0.002f &&
                    Length(world_.GetAngularVelocity(h)) < 0.05f)
                    world_.SetKinematic(h, true);
            }
        }
    }

    // Steps until every domino has toppled or maxSeconds have passed; true if all toppled.
    bool RunUntilAllToppled(float maxSeconds) {
        while (toppledCount_ < dominoes_.size() && time_ < maxSeconds) Step();
        return toppledCount_ == dominoes_.size();
    }

    // Angle between the domino's height axis and the vertical.
    float TiltDegrees(size_t index) const {
        Pose pose = world_.GetPose(dominoes_[index]);
        Vec3 up = Rotate(pose.rotation, Vec3::Forward());
        return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * kRadToDeg;
    }

    // Slope of a least-squares fit of path distance against topple time, from domino `from`
    // on (a domino that never toppled ends the fit). NaN with fewer than 3 points.
    float WaveSpeed(size_t from, size_t to = SIZE_MAX) const {
        double n = 0, st = 0, ss = 0, stt = 0, sts = 0;
        for (size_t i = from; i < std::min(to, dominoes_.size()); ++i) {
            if (std::isnan(toppleTime_[i])) break;
            double t = toppleTime_[i], s = places_[i].pathDistance;
            n += 1;
            st += t;
            ss += s;
            stt += t * t;
            sts += t * s;
        }
        if (n < 3) return std::numeric_limits<float>::quiet_NaN();
        return float((n * sts - st * ss) / (n * stt - st * st));
    }

    PhysicsWorld& World() { return world_; }
    const std::vector<BodyHandle>& Dominoes() const { return dominoes_; }
    const std::vector<DominoPlace>& Places() const { return places_; }
    BodyHandle Floor() const { return floor_; }
    float Time() const { return time_; }
    size_t ToppledCount() const { return toppledCount_; }
    float ToppleTime(size_t index) const { return toppleTime_[index]; }

    float toppleTiltDegrees = 45.0f;
    bool freezeResting = true;

private:
    DominoPhysicsValues values_;
    PhysicsWorld world_;
    BodyHandle floor_;
    std::vector<BodyHandle> dominoes_;
    std::vector<DominoPlace> places_;
    std::vector<float> toppleTime_;
    size_t toppledCount_ = 0;
    long steps_ = 0;
    float time_ = 0;
};

// Values for a given domino-domino pair friction, the floor pair kept as in `base`.
inline DominoPhysicsValues WithPairFriction(float pairFriction,
                                            DominoPhysicsValues base = kDominoPhysics) {
    float floorPair = base.dominoFriction * base.floorFriction;
    base.pairFriction = pairFriction;
    base.dominoFriction = std::sqrt(pairFriction);
    base.floorFriction = floorPair / base.dominoFriction;
    return base;
}

}  // namespace ty::testing
