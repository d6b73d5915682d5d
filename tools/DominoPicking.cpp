#include "tools/DominoPicking.h"

#include <algorithm>
#include <cmath>

#include "board/DominoPlacer.h"
#include "model/DominoLayout.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {

// Half a standing domino's height: where a finger aiming at one meets it.
constexpr float kPickHeight = 0.024f;

// Distance along the board (x and z) from `p` to the segment a-b.
float DistanceAlongBoard(Vec3 p, Vec3 a, Vec3 b) {
    const float abx = b.x - a.x, abz = b.z - a.z;
    const float apx = p.x - a.x, apz = p.z - a.z;
    const float len2 = abx * abx + abz * abz;
    const float t = len2 > 0 ? std::clamp((apx * abx + apz * abz) / len2, 0.0f, 1.0f) : 0.0f;
    const float dx = apx - t * abx, dz = apz - t * abz;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

std::optional<Vec3> PointOnBoard(const SceneController& hub, Vec3 pixel) {
    const ty::Camera* camera = hub.mainCamera;
    DominoPlacer* board = hub.placer;
    if (!camera || !board) return std::nullopt;
    const ty::Screen& screen = board->world().screen();
    const ty::Ray ray = camera->ScreenPointToRay(pixel, screen.width, screen.height);
    const ty::Object& space = board->object();
    const Vec3 origin = space.InverseTransformPoint(ray.origin);
    const Vec3 ahead = space.InverseTransformPoint(ray.origin + ray.direction) - origin;
    if (std::fabs(ahead.y) < 1e-6f) return std::nullopt;
    const float t = (kPickHeight - origin.y) / ahead.y;
    if (!(t > 0) || !std::isfinite(t)) return std::nullopt;
    return origin + ahead * t;
}

std::optional<std::size_t> NearestRecord(const DominoLayout& layout, Vec3 onBoard, float reach) {
    std::optional<std::size_t> nearest;
    float best = reach;
    for (std::size_t i = 0; i < layout.layout.size(); ++i) {
        const float d = DistanceAlongBoard(layout.layout[i].p, onBoard, onBoard);
        if (d <= best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

std::vector<std::size_t> RecordsAlong(const DominoLayout& layout, Vec3 a, Vec3 b, float reach) {
    std::vector<std::size_t> crossed;
    for (std::size_t i = 0; i < layout.layout.size(); ++i) {
        if (DistanceAlongBoard(layout.layout[i].p, a, b) <= reach) crossed.push_back(i);
    }
    return crossed;
}

}  // namespace Orvane::Toppleyard
