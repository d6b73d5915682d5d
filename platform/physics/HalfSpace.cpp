/*
 * Collides boxes with a half-space by putting a finite box in the plane's place. Registration
 * gives Bullet's dispatcher one factory for both orders of the pair. The factory builds an
 * algorithm object that holds the pair's contact manifold for its lifetime. Each processing call
 * sets the half-space's tile under the other box and runs the box-box detector, which writes its
 * points into that manifold.
 */
#include "platform/physics/HalfSpace.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <btBulletCollisionCommon.h>

#include <new>

namespace ty {

// The plane sits at local y = halfExtents.y, level with the tile's top face. With half extents (5,
// 0.5, 5) both surfaces lie at y = 0.5 above the body's origin.
HalfSpaceShape::HalfSpaceShape(const btVector3& halfExtents, btScalar margin)
    : btStaticPlaneShape(btVector3(0, 1, 0), halfExtents.y()), tile_(halfExtents) {
    tile_.setMargin(margin);
}

namespace {

// Box against half-space: Bullet's box-box detector against the half-space's box, moved
// along the plane under the other box's centre.
class BoxHalfSpaceAlgorithm : public btActivatingCollisionAlgorithm {
public:
    BoxHalfSpaceAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                          const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1)
        : btActivatingCollisionAlgorithm(ci, body0, body1) {
        // A pair that the dispatcher filters out gets no manifold, and the null then turns the
        // other methods into no-ops.
        if (m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject()))
            manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(),
                                                     body1->getCollisionObject());
    }
    ~BoxHalfSpaceAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    // A copy would release the same manifold a second time.
    BoxHalfSpaceAlgorithm(const BoxHalfSpaceAlgorithm&) = delete;
    BoxHalfSpaceAlgorithm& operator=(const BoxHalfSpaceAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* result) override {
        if (!manifold_) return;
        // The factory is registered for both orders, so the plane may arrive as either body.
        const bool planeFirst =
            body0->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
        const btCollisionObjectWrapper* planeWrap = planeFirst ? body0 : body1;
        const btCollisionObjectWrapper* boxWrap = planeFirst ? body1 : body0;
        const auto* plane = static_cast<const HalfSpaceShape*>(planeWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());

        // The tile under the box: the half-space's own axes, its centre at the box's centre
        // projected onto the half-space's centre plane.
        const btTransform& planePose = planeWrap->getWorldTransform();
        // For an unrotated half-space at the origin and a box at (100, 3, -40), this gives (100,
        // 0, -40): the tile follows the box sideways but keeps its height.
        btVector3 under = planePose.invXform(boxWrap->getWorldTransform().getOrigin());
        under.setY(0);
        btTransform tilePose = planePose;
        tilePose.setOrigin(planePose(under));

        // The result needs its manifold before the detector adds points to it.
        result->setPersistentManifold(manifold_);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        // A and B must keep the order of body0 and body1, in which the manifold was made; swapped,
        // the normals and points would go to the wrong bodies.
        input.m_transformA = planeFirst ? tilePose : boxWrap->getWorldTransform();
        input.m_transformB = planeFirst ? boxWrap->getWorldTransform() : tilePose;
        btBoxBoxDetector detector(planeFirst ? &plane->tile() : box,
                                  planeFirst ? box : &plane->tile());
        detector.getClosestPoints(input, *result, info.m_debugDraw);
        // Drops kept points that have since separated or slid apart.
        result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // no continuous collision
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override {
            // The dispatcher owns this memory and frees it after running the destructor, hence the
            // placement new.
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(
                static_cast<int>(sizeof(BoxHalfSpaceAlgorithm)));
            return new (memory) BoxHalfSpaceAlgorithm(ci, body0, body1);
        }
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

void RegisterHalfSpaceCollisions(btCollisionDispatcher& dispatcher) {
    // The dispatcher keeps only the pointer, so the factory has to outlive it.
    static BoxHalfSpaceAlgorithm::CreateFunc create;
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE, &create);
    dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
}

}  // namespace ty
