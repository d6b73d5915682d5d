#pragma once
// The half-space body of PhysicsWorld: a floor without edges. Its shape is a Bullet static
// plane at the top face of a box; a box that touches it meets that box as if it were centred
// right under it, so the contacts are the box-box ones a floor box gives near its middle, and
// stay so however far out the box stands.
//
// Part of PhysicsWorld's implementation, in Bullet's types.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

class btCollisionDispatcher;

namespace ty {

class HalfSpaceShape : public btStaticPlaneShape {
public:
    // The space under the top (+y) face of a box of these half extents centred on the body's
    // origin; the box is what a touching box meets.
    HalfSpaceShape(const btVector3& halfExtents, btScalar margin);
    const btBoxShape& tile() const { return tile_; }

private:
    btBoxShape tile_;
};

// Makes the dispatcher collide boxes with half-spaces (and only HalfSpaceShape planes may be
// used in its world). Call once, before the first step.
void RegisterHalfSpaceCollisions(btCollisionDispatcher& dispatcher);

}  // namespace ty
