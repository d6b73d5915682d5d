#include "board/BuildWarnings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/DominoPlacer.h"
#include "platform/physics/Interpenetration.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/BoardPhysics.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

std::vector<std::string> BuildWarnings::Kinds() const {
    std::vector<std::string> kinds;
    if (overhang > 0) kinds.emplace_back("overhang");
    if (inside > 0) kinds.emplace_back("inside");
    if (overlap > 0) kinds.emplace_back("overlap");
    return kinds;
}

std::string BuildWarnings::InWords(bool would) const {
    std::string line;
    bool first = true;
    auto add = [&](std::int32_t n, const char* does, const char* doesMany) {
        if (n <= 0) return;
        if (!line.empty()) line += "; ";
        line += std::to_string(n);
        if (first) line += n == 1 ? " domino" : " dominoes";
        first = false;
        line += " ";
        if (would) line += "would ";
        line += would || n != 1 ? doesMany : does;
    };
    add(overhang, "hangs over an edge", "hang over an edge");
    add(inside, "stands inside furniture or a wall", "stand inside furniture or a wall");
    add(overlap, "overlaps another domino", "overlap another domino");
    return line;
}

namespace {

// What the dominoes are checked against: the room's static colliders, the layers a
// domino may stand on, and a domino's body as the board makes it.
struct Surroundings {
    const ty::PhysicsScene* physics = nullptr;
    std::vector<ty::PlacedBox> statics;
    std::uint32_t standOn = 0;  // every layer but the dominoes'
    ty::BoxBodyDesc body;
    bool ready = false;
};

Surroundings SurroundingsOf(const DominoPlacer& board) {
    Surroundings s;
    s.physics = ty::PhysicsScene::Of(board.world());
    if (!s.physics) return s;
    const ty::RigidBody* any = nullptr;
    for (const ty::Object* o : board.dominoObjects) {
        if ((any = o->GetComponentInChildren<ty::RigidBody>(true))) break;
    }
    if (!any) return s;
    s.body = any->desc;
    s.standOn = ~s.physics->LayerMask("Dominoes");
    for (const ty::RigidBody* rb : s.physics->StaticBodies()) {
        ty::BoxBodyDesc d = rb->desc;
        d.pose = {rb->object().position(), rb->object().rotation()};
        s.statics.push_back(ty::PlacedBoxOf(d));
    }
    s.ready = true;
    return s;
}

ty::PlacedBox BodyBoxAt(const Surroundings& s, const ty::Pose& root) {
    ty::BoxBodyDesc d = s.body;
    d.pose = {root.position, root.rotation * ty::FromEuler(kDominoBodyHomeEuler)};
    return ty::PlacedBoxOf(d);
}

// The box's extent along the world's x and z.
void Footprint(const ty::PlacedBox& box, Vec3& lo, Vec3& hi) {
    Vec3 reach{};
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 unit{};
        (axis == 0 ? unit.x : axis == 1 ? unit.y : unit.z) = 1;
        const Vec3 a = ty::Rotate(box.centre.rotation, unit);
        const float h = axis == 0   ? box.halfExtents.x
                        : axis == 1 ? box.halfExtents.y
                                    : box.halfExtents.z;
        reach.x += std::abs(a.x) * h;
        reach.y += std::abs(a.y) * h;
        reach.z += std::abs(a.z) * h;
    }
    lo = box.centre.position - reach;
    hi = box.centre.position + reach;
}

// The warnings of one domino against the room: nothing under it, or inside something.
std::uint8_t RoomWarnings(const Surroundings& s, const SceneController& hub, const ty::Pose& root,
                          const ty::PlacedBox& box) {
    std::uint8_t w = 0;
    const Vec3 up = ty::Rotate(root.rotation, {0, 1, 0});
    constexpr float kAbove = 0.002f;
    const auto under = s.physics->Raycast(root.position + up * kAbove, up * -1.0f,
                                          kAbove + kOverhangDropMetres, s.standOn);
    if (!under) w |= BuildWarnings::kOverhang;
    for (const ty::PlacedBox& wall : s.statics) {
        if (ty::PenetrationDepth(box, wall) > kOverlapDepthMetres) {
            w |= BuildWarnings::kInside;
            break;
        }
    }
    if (hub.roomFloor && !(w & BuildWarnings::kInside)) {
        Vec3 lo, hi;
        Footprint(box, lo, hi);
        const auto& [floorMin, floorMax] = *hub.roomFloor;
        if (lo.x < floorMin.x || hi.x > floorMax.x || lo.z < floorMin.z || hi.z > floorMax.z)
            w |= BuildWarnings::kInside;
    }
    return w;
}

void Count(BuildWarnings& out) {
    for (std::uint8_t w : out.perDomino) {
        out.overhang += (w & BuildWarnings::kOverhang) ? 1 : 0;
        out.inside += (w & BuildWarnings::kInside) ? 1 : 0;
        out.overlap += (w & BuildWarnings::kOverlap) ? 1 : 0;
    }
}

}  // namespace

BuildWarnings WarnOfRun(const SceneController& hub, const DominoPlacer& board,
                        std::span<const ty::Pose> roots) {
    BuildWarnings out;
    const Surroundings s = SurroundingsOf(board);
    if (!s.ready || roots.empty()) return out;
    out.perDomino.assign(roots.size(), 0);

    // The run's boxes, after those of the board's dominoes near it: only they can be met.
    std::vector<ty::PlacedBox> boxes;
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::max()};
    Vec3 hi = lo * -1.0f;
    std::vector<ty::PlacedBox> run;
    run.reserve(roots.size());
    for (const ty::Pose& root : roots) {
        run.push_back(BodyBoxAt(s, root));
        lo = {std::min(lo.x, root.position.x), std::min(lo.y, root.position.y),
              std::min(lo.z, root.position.z)};
        hi = {std::max(hi.x, root.position.x), std::max(hi.y, root.position.y),
              std::max(hi.z, root.position.z)};
    }
    const float reach = 2 * Length(s.body.halfExtents) + 2 * Length(s.body.shapeOffset);
    lo = lo - Vec3{reach, reach, reach};
    hi = hi + Vec3{reach, reach, reach};
    const ty::Object& holder = board.object();
    const Quat holderRotation = holder.rotation();
    for (const Domino& d : board.currentLayout.layout) {
        const Vec3 p = holder.TransformPoint(d.p);
        if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z)
            continue;
        boxes.push_back(BodyBoxAt(s, {p, holderRotation * d.r}));
    }
    const std::size_t before = boxes.size();
    boxes.insert(boxes.end(), run.begin(), run.end());
    const ty::InterpenetrationSort sort = ty::SortInterpenetratingBoxes(boxes, kOverlapDepthMetres);

    for (std::size_t i = 0; i < roots.size(); ++i) {
        std::uint8_t w = RoomWarnings(s, hub, roots[i], run[i]);
        if (sort.inside[before + i]) w |= BuildWarnings::kOverlap;
        out.perDomino[i] = w;
    }
    Count(out);
    return out;
}

BuildWarnings WarnOfTrack(const SceneController& hub, const DominoPlacer& board) {
    BuildWarnings out;
    const Surroundings s = SurroundingsOf(board);
    if (!s.ready) return out;
    const ty::Object& holder = board.object();
    const Quat holderRotation = holder.rotation();
    const auto& records = board.currentLayout.layout;
    out.perDomino.reserve(records.size());
    for (const Domino& d : records) {
        const ty::Pose root{holder.TransformPoint(d.p), holderRotation * d.r};
        out.perDomino.push_back(RoomWarnings(s, hub, root, BodyBoxAt(s, root)));
    }
    Count(out);
    return out;
}

}  // namespace Orvane::Toppleyard
