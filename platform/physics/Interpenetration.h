#pragma once
// Boxes that start inside one another: how deep two boxes reach into each other, and a
// list of boxes sorted out in an order of precedence into those kept and those left out,
// so that the kept boxes stand clear of one another.
//
// The sort meets each box only against the kept boxes filed near it in a grid of cells in
// space. Kept boxes reach into one another by no more than the depth, so as long as the
// depth is small beside the boxes' thickness a cell holds a few of them however the boxes
// lie: spread over a field, stacked into a tower, or a hundred thousand piled at one spot
// (all but the first left out). The cost is a bounded number of box tests per box.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace ty {

// A box in the world: the pose of its centre and its half extents.
struct PlacedBox {
    Pose centre;
    Vec3 halfExtents;
};

// The box of the body that `desc` makes, where the description puts it.
PlacedBox PlacedBoxOf(const BoxBodyDesc& desc);

// How deep two boxes reach into each other: the least overlap of their shadows on the 15
// axes that could separate them (each box's three face normals and the nine cross products
// of an edge of each); 0 or less when they are apart.
float PenetrationDepth(const PlacedBox& a, const PlacedBox& b);

struct InterpenetrationSort {
    // Per box: it reaches into another box of the list by more than the depth.
    std::vector<std::uint8_t> inside;
    // Per box: it reaches by more than the depth into a box before it that is kept. The
    // boxes not left out reach into none of one another.
    std::vector<std::uint8_t> leftOut;
    std::int32_t insideCount = 0;
    std::int32_t leftOutCount = 0;
    // Pairs of boxes the sort looked at, its cost: a few per box however the boxes lie.
    std::int64_t pairsMet = 0;
};

// Sorts `boxes`, first to last, into kept and left out: a box is left out when it reaches
// into a kept box before it by more than `depth` metres, and kept otherwise; and tells
// every box that reaches into another. A box whose centre or size lies outside the physics
// world's bounds, or is not finite, is neither (no body is made of it). The first box is
// always kept.
InterpenetrationSort SortInterpenetratingBoxes(std::span<const PlacedBox> boxes, float depth);

}  // namespace ty
