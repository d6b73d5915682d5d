#include "platform/physics/Interpenetration.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>

namespace ty {

PlacedBox PlacedBoxOf(const BoxBodyDesc& desc) {
    const Quat q = Normalize(desc.pose.rotation);
    return {{desc.pose.position + Rotate(q, desc.shapeOffset), q}, desc.halfExtents};
}

namespace {

struct Axes {
    Vec3 axis[3];
};

Axes AxesOf(Quat q) {
    return {{Rotate(q, {1, 0, 0}), Rotate(q, {0, 1, 0}), Rotate(q, {0, 0, 1})}};
}

float DepthAlongAxes(const Axes& a, Vec3 ha, const Axes& b, Vec3 hb, Vec3 d) {
    const float extA[3] = {ha.x, ha.y, ha.z};
    const float extB[3] = {hb.x, hb.y, hb.z};
    float least = std::numeric_limits<float>::max();
    auto test = [&](Vec3 axis) {
        const float length = Length(axis);
        if (length < 1e-6f) return;  // parallel edges: the face normals decide
        axis = axis * (1.0f / length);
        float reach = 0;
        for (int i = 0; i < 3; ++i) {
            reach += extA[i] * std::fabs(Dot(axis, a.axis[i]));
            reach += extB[i] * std::fabs(Dot(axis, b.axis[i]));
        }
        least = std::min(least, reach - std::fabs(Dot(axis, d)));
    };
    for (const Vec3& axis : a.axis) test(axis);
    for (const Vec3& axis : b.axis) test(axis);
    for (const Vec3& ea : a.axis)
        for (const Vec3& eb : b.axis) test(Cross(ea, eb));
    return least;
}

bool Usable(const PlacedBox& box) {
    const Vec3 h = box.halfExtents;
    return PhysicsWorld::WithinBounds(box.centre.position) && PhysicsWorld::WithinBounds(h) &&
           h.x > 0 && h.y > 0 && h.z > 0 && Norm(box.centre.rotation) > 1e-6f;
}

bool BoundsMeet(const PlacedBox& a, Vec3 halfA, const PlacedBox& b, Vec3 halfB) {
    const Vec3 d = a.centre.position - b.centre.position;
    const Vec3 r = halfA + halfB;
    return std::fabs(d.x) <= r.x && std::fabs(d.y) <= r.y && std::fabs(d.z) <= r.z;
}

}  // namespace

float PenetrationDepth(const PlacedBox& a, const PlacedBox& b) {
    const Quat qa = Normalize(a.centre.rotation);
    const Quat qb = Normalize(b.centre.rotation);
    return DepthAlongAxes(AxesOf(qa), a.halfExtents, AxesOf(qb), b.halfExtents,
                          b.centre.position - a.centre.position);
}

InterpenetrationSort SortInterpenetratingBoxes(std::span<const PlacedBox> boxes, float depth) {
    const std::size_t n = boxes.size();
    InterpenetrationSort out;
    out.inside.assign(n, 0);
    out.leftOut.assign(n, 0);

    // Boxes are filed by size, each class in a grid of its own whose cells are twice its
    // largest box along each axis, by the cell of their centres: within a class a box meets
    // the boxes of two cells along each axis. The classes double in size from a tenth of a
    // millimetre, so a pile of one kind of box (dominoes, standing or lying) files into one
    // or two of them.
    constexpr float kSmallestClass = 1e-4f;
    constexpr uint32_t kEnd = std::numeric_limits<uint32_t>::max();
    std::vector<Vec3> halfBounds(n);  // half the size of each box's axis-aligned bounds
    std::vector<uint8_t> sizeClass(n, 0);
    std::vector<uint32_t> usable;
    usable.reserve(n);
    struct SizeClass {
        Vec3 largest;  // the largest half bounds of its boxes, along each axis
        Vec3 cell;
        std::vector<uint32_t> kept;
    };
    std::vector<SizeClass> classes;
    for (std::size_t i = 0; i < n; ++i) {
        if (!Usable(boxes[i])) continue;
        const Axes axes = AxesOf(Normalize(boxes[i].centre.rotation));
        const Vec3 h = boxes[i].halfExtents;
        auto half = [&](int k) {
            auto c = [k](Vec3 v) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); };
            return std::fabs(c(axes.axis[0])) * h.x + std::fabs(c(axes.axis[1])) * h.y +
                   std::fabs(c(axes.axis[2])) * h.z;
        };
        const Vec3 b{half(0), half(1), half(2)};
        int exponent = 0;
        std::frexp(std::max({b.x, b.y, b.z}) / kSmallestClass, &exponent);
        const auto c = static_cast<std::size_t>(std::max(exponent, 0));
        if (classes.size() <= c) classes.resize(c + 1);
        Vec3& largest = classes[c].largest;
        largest = {std::max(largest.x, b.x), std::max(largest.y, b.y), std::max(largest.z, b.z)};
        halfBounds[i] = b;
        sizeClass[i] = static_cast<uint8_t>(c);
        usable.push_back(static_cast<uint32_t>(i));
    }
    for (SizeClass& c : classes) {
        c.cell = {std::max(4 * c.largest.x, kSmallestClass),
                  std::max(4 * c.largest.y, kSmallestClass),
                  std::max(4 * c.largest.z, kSmallestClass)};
    }

    auto index = [](float v, float size) { return static_cast<int64_t>(std::floor(v / size)); };
    auto key = [](std::size_t c, int64_t x, int64_t y, int64_t z) {
        // Distinct cells that share a key only add candidates that the box tests reject.
        return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
               static_cast<uint64_t>(z) * 0x165667B19E3779F9ull ^
               static_cast<uint64_t>(c) * 0xD6E8FEB86659FD93ull;
    };

    // The kept boxes: a list per cell (its first box, then each box's next), and a list per
    // size class.
    std::unordered_map<uint64_t, uint32_t> first;
    std::vector<uint32_t> next(n, kEnd);

    // Calls visit(j) for every kept box j whose bounds could meet those of box i, until
    // visit returns false.
    auto forEachNear = [&](uint32_t i, auto&& look) {
        auto visit = [&](uint32_t j) {
            ++out.pairsMet;
            return look(j);
        };
        const Vec3 centre = boxes[i].centre.position;
        for (std::size_t c = 0; c < classes.size(); ++c) {
            const SizeClass& sc = classes[c];
            if (sc.kept.empty()) continue;
            const Vec3 reach = halfBounds[i] + sc.largest;
            const int64_t x0 = index(centre.x - reach.x, sc.cell.x);
            const int64_t x1 = index(centre.x + reach.x, sc.cell.x);
            const int64_t y0 = index(centre.y - reach.y, sc.cell.y);
            const int64_t y1 = index(centre.y + reach.y, sc.cell.y);
            const int64_t z0 = index(centre.z - reach.z, sc.cell.z);
            const int64_t z1 = index(centre.z + reach.z, sc.cell.z);
            // A box far larger than the class's cells meets its boxes one by one.
            const double cells = double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(z1 - z0 + 1);
            if (cells > double(sc.kept.size())) {
                for (uint32_t j : sc.kept)
                    if (!visit(j)) return;
                continue;
            }
            for (int64_t x = x0; x <= x1; ++x) {
                for (int64_t y = y0; y <= y1; ++y) {
                    for (int64_t z = z0; z <= z1; ++z) {
                        auto found = first.find(key(c, x, y, z));
                        if (found == first.end()) continue;
                        for (uint32_t j = found->second; j != kEnd; j = next[j])
                            if (!visit(j)) return;
                    }
                }
            }
        }
    };
    auto reachesInto = [&](uint32_t i, uint32_t j) {
        return i != j && BoundsMeet(boxes[i], halfBounds[i], boxes[j], halfBounds[j]) &&
               PenetrationDepth(boxes[i], boxes[j]) > depth;
    };

    // First to last: a box that reaches into a kept one is left out, any other is kept.
    for (uint32_t i : usable) {
        bool into = false;
        forEachNear(i, [&](uint32_t j) {
            if (!reachesInto(i, j)) return true;
            out.inside[j] = 1;
            into = true;
            return false;
        });
        if (into) {
            out.leftOut[i] = 1;
            out.inside[i] = 1;
            continue;
        }
        SizeClass& sc = classes[sizeClass[i]];
        sc.kept.push_back(i);
        const Vec3 c = boxes[i].centre.position;
        auto [slot, added] = first.try_emplace(
            key(sizeClass[i], index(c.x, sc.cell.x), index(c.y, sc.cell.y), index(c.z, sc.cell.z)),
            i);
        if (!added) {
            next[i] = slot->second;
            slot->second = i;
        }
    }
    // A kept box may stand inside a box left out that is not the one it was met against,
    // or inside one before it: each box left out meets the kept boxes near it not found yet.
    for (uint32_t i : usable) {
        if (!out.leftOut[i]) continue;
        forEachNear(i, [&](uint32_t j) {
            if (!out.inside[j] && reachesInto(i, j)) out.inside[j] = 1;
            return true;
        });
    }
    for (std::size_t i = 0; i < n; ++i) {
        out.insideCount += out.inside[i];
        out.leftOutCount += out.leftOut[i];
    }
    return out;
}

}  // namespace ty
