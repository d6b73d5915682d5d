#include "platform/Object.h"

#include <gtest/gtest.h>

#include "platform/World.h"

namespace ty {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class PoseTest : public ::testing::Test {
protected:
    PoseTest() {
        world.log().SetEcho(false);
        parent = world.CreateObject("parent");
        parent->SetLocalPosition({1, 2, 3});
        parent->SetLocalRotation(FromEuler(30, 60, 10));
        parent->SetLocalScale({2, 2, 2});
        child = world.CreateObject("child", parent);
        child->SetLocalPosition({0.5f, -1, 2});
        child->SetLocalRotation(AngleAxis(45, Vec3::Up()));
        child->SetLocalScale({1, 3, 0.5f});
    }
    World world;
    Object* parent;
    Object* child;
};

TEST_F(PoseTest, TransformPointRoundTripsThroughRotatedScaledParents) {
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{-2, 5, 0.25f}}) {
        ExpectNear(child->InverseTransformPoint(child->TransformPoint(p)), p);
        ExpectNear(child->TransformPoint(child->InverseTransformPoint(p)), p);
    }
    // The child's origin is where its position says it is.
    ExpectNear(child->TransformPoint({0, 0, 0}), child->position());
    // A unit step along the parent's x is two metres (its scale) along its rotated x.
    ExpectNear(parent->TransformPoint({1, 0, 0}) - parent->position(),
               Rotate(parent->rotation(), {2, 0, 0}));
}

TEST_F(PoseTest, WorldSettersHoldUnderAMovedParent) {
    const Vec3 wp{4, -1, 7};
    const Quat wr = FromEuler(10, 20, 30);
    child->SetPosition(wp);
    child->SetRotation(wr);
    ExpectNear(child->position(), wp);
    EXPECT_LT(AngleBetween(child->rotation(), wr), 0.01f);
    // Moving the parent carries the child along.
    parent->SetLocalPosition(parent->localPosition() + Vec3{1, 0, 0});
    ExpectNear(child->position(), wp + Vec3{1, 0, 0});
}

TEST_F(PoseTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
    Object* other = world.CreateObject("other");
    other->SetLocalPosition({-3, 0, 1});
    other->SetLocalRotation(AngleAxis(90, Vec3::Forward()));
    const Vec3 wp = child->position();
    const Quat wr = child->rotation();

    child->SetParent(other, true);
    ExpectNear(child->position(), wp);
    EXPECT_LT(AngleBetween(child->rotation(), wr), 0.01f);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(other->child(0), child);

    Object* third = world.CreateObject("third");
    third->SetLocalPosition({5, 5, 5});
    const Vec3 localNow = child->localPosition();
    child->SetParent(third, false);
    ExpectNear(child->localPosition(), localNow);
    ExpectNear(child->position(), Vec3{5, 5, 5} + localNow);
}

TEST_F(PoseTest, SetParentRefusesCycles) {
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(child->parent(), parent);
    child->SetParent(child);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_TRUE(world.log().Contains("an object cannot go under itself or its own descendant"));
}

TEST_F(PoseTest, SetParentRefusesAnObjectOfAnotherWorld) {
    World other;
    other.log().SetEcho(false);
    Object* stranger = other.CreateObject("stranger");
    child->SetParent(stranger);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->child(0), child);
    EXPECT_EQ(stranger->childCount(), 0u);
    EXPECT_TRUE(world.log().Contains("under an object of its own world"));
}

TEST_F(PoseTest, LookAtPointsForwardAtTheTargetUnderARotatedParent) {
    for (Vec3 target : {Vec3{10, 2, -4}, Vec3{0, 0, 20}, Vec3{-1, -6, 2}}) {
        child->LookAt(target);
        ExpectNear(child->forward(), Normalize(target - child->position()), 1e-3f);
        EXPECT_GT(child->up().y, 0.0f);  // stays upright
    }
    const Quat before = child->rotation();
    child->LookAt(child->position());  // no direction: unchanged
    EXPECT_LT(AngleBetween(child->rotation(), before), 1e-3f);
}

TEST_F(PoseTest, DetachChildrenKeepsWorldPose) {
    const Vec3 wp = child->position();
    parent->DetachChildren();
    EXPECT_EQ(child->parent(), nullptr);
    ExpectNear(child->position(), wp);
}

TEST(ObjectHierarchy, FindDescendantSearchesDepthFirstAndSkipsDestroyed) {
    World w;
    Object* root = w.CreateObject("root");
    Object* a = w.CreateObject("a", root);
    Object* deep = w.CreateObject("x", w.CreateObject("b", a));
    Object* shallow = w.CreateObject("x", root);
    EXPECT_EQ(root->FindDescendant("x"), deep);
    w.Destroy(a);
    EXPECT_EQ(root->FindDescendant("x"), shallow);
    shallow->SetActive(false);
    EXPECT_EQ(root->FindDescendant("x", false), nullptr);
    EXPECT_EQ(root->FindDescendant("x", true), shallow);
}

// Objects of one name share it: renaming one, or destroying one, leaves the others' as it was.
TEST(ObjectHierarchy, ObjectsOfOneNameKeepTheirNamesApart) {
    World w;
    Object* root = w.CreateObject("root");
    Object* first = w.CreateObject("Body", root);
    Object* second = w.CreateObject("Body", root);
    first->SetName("Renamed");
    EXPECT_EQ(first->name(), "Renamed");
    EXPECT_EQ(second->name(), "Body");
    EXPECT_EQ(root->FindDescendant("Body"), second);
    EXPECT_EQ(root->FindDescendant("Renamed"), first);
    w.Destroy(second);
    w.Frame(1.0f / 60.0f);
    Object* third = w.CreateObject("Body", root);
    EXPECT_EQ(third->name(), "Body");
    EXPECT_EQ(first->name(), "Renamed");
    EXPECT_EQ(root->FindDescendant("Body"), third);
}

}  // namespace
}  // namespace ty
