#include "platform/ObjectPool.h"

#include <gtest/gtest.h>

#include "platform/World.h"

namespace ty {
namespace {

class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        prefab.name = "block";
        prefab.build = [](Object& root) { root.world().CreateObject("part", &root); };
        prefab.reset = [this](Object& root) {
            ++resets;
            root.child(0)->SetLocalPosition({0, 0, 0});
        };
        holder = world.CreateObject("holder");
        holder->SetLocalPosition({10, 0, 0});
        holder->SetLocalRotation(AngleAxis(90, Vec3::Up()));
    }
    World world;
    Prefab prefab;
    Object* holder;
    int resets = 0;
};

TEST_F(PoolTest, DespawnedCopyIsReusedAtTheRequestedPoseAndParent) {
    ObjectPool& pool = world.pool();
    Object* a = pool.Spawn(prefab, {1, 2, 3}, Quat::Identity(), nullptr);
    a->child(0)->SetLocalPosition({5, 5, 5});  // moved while in use
    pool.Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.IdleCount(prefab), 1u);

    const Quat wr = AngleAxis(30, Vec3::Right());
    Object* b = pool.Spawn(prefab, {4, 5, 6}, wr, holder);
    EXPECT_EQ(b, a);
    EXPECT_EQ(pool.CreatedCount(), 1u);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->parent(), holder);
    EXPECT_NEAR(Distance(b->position(), {4, 5, 6}), 0.0f, 1e-4f);
    EXPECT_LT(AngleBetween(b->rotation(), wr), 0.01f);
    EXPECT_EQ(b->child(0)->localPosition(), Vec3::Zero());

    Object* c = pool.Spawn(prefab, {0, 0, 0}, Quat::Identity(), nullptr);
    EXPECT_NE(c, a);
    EXPECT_EQ(pool.CreatedCount(), 2u);
    EXPECT_EQ(resets, 1);  // a new copy needs no reset
}

TEST_F(PoolTest, DespawningTwiceDoesNotHandTheCopyOutTwice) {
    ObjectPool& pool = world.pool();
    Object* a = pool.Spawn(prefab, {}, Quat::Identity(), nullptr);
    pool.Despawn(a);
    pool.Despawn(a);
    EXPECT_EQ(pool.IdleCount(prefab), 1u);
    Object* b = pool.Spawn(prefab, {}, Quat::Identity(), nullptr);
    Object* c = pool.Spawn(prefab, {}, Quat::Identity(), nullptr);
    EXPECT_NE(b, c);
}

TEST_F(PoolTest, ForeignObjectIsDestroyedAndDestroyedCopyIsNotReused) {
    ObjectPool& pool = world.pool();
    Object* foreign = world.CreateObject("foreign");
    pool.Despawn(foreign);
    EXPECT_TRUE(foreign->destroyed());

    Object* a = pool.Spawn(prefab, {}, Quat::Identity(), holder);
    pool.Despawn(a);
    world.Destroy(a);
    world.Frame(1.0f / 60);
    Object* b = pool.Spawn(prefab, {}, Quat::Identity(), nullptr);
    EXPECT_FALSE(b->destroyed());
    EXPECT_EQ(pool.CreatedCount(), 2u);
}

TEST_F(PoolTest, AnIdleCopyOutlivesTheParentItWasUsedUnder) {
    ObjectPool& pool = world.pool();
    Object* a = pool.Spawn(prefab, {}, Quat::Identity(), holder);
    pool.Despawn(a);
    EXPECT_NE(a->parent(), holder);
    EXPECT_FALSE(a->activeInHierarchy());
    world.Destroy(holder);
    world.Frame(1.0f / 60);
    EXPECT_FALSE(a->destroyed());
    EXPECT_EQ(pool.Spawn(prefab, {}, Quat::Identity(), nullptr), a);
    EXPECT_EQ(pool.CreatedCount(), 1u);
    EXPECT_EQ(pool.CreatedCount(prefab), 1u);
}

TEST_F(PoolTest, CopiesUnderAnObjectAboutToGoAreTakenBackWhole) {
    ObjectPool& pool = world.pool();
    Object* tool = world.CreateObject("tool");
    Object* previews = world.CreateObject("previews", tool);
    Object* own = world.CreateObject("own", tool);
    Object* a = pool.Spawn(prefab, {}, Quat::Identity(), previews);
    Object* b = pool.Spawn(prefab, {}, Quat::Identity(), previews);
    Object* nested = pool.Spawn(prefab, {}, Quat::Identity(), a);
    pool.DespawnDescendants(*tool);
    EXPECT_EQ(previews->childCount(), 0u);
    EXPECT_EQ(own->parent(), tool);  // not a copy: left where it is
    EXPECT_EQ(nested->parent(), a);  // goes back inside its copy
    EXPECT_EQ(pool.IdleCount(prefab), 2u);
    world.Destroy(tool);
    world.Frame(1.0f / 60);
    EXPECT_FALSE(a->destroyed());
    EXPECT_FALSE(b->destroyed());
    for (int i = 0; i < 2; ++i) pool.Spawn(prefab, {}, Quat::Identity(), nullptr);
    EXPECT_EQ(pool.CreatedCount(), 3u);
}

TEST_F(PoolTest, CopyOfAnotherWorldIsNotTakenBack) {
    World other;
    other.log().SetEcho(false);
    world.log().SetEcho(false);
    ObjectPool& pool = world.pool();
    Object* mine = pool.Spawn(prefab, {1, 0, 0}, Quat::Identity(), nullptr);
    // A copy of the other world's pool with the same slot and generation (the
    // fixture's holder takes the first slot here).
    other.CreateObject("holder");
    Object* stranger = other.pool().Spawn(prefab, {2, 0, 0}, Quat::Identity(), nullptr);
    ASSERT_EQ(stranger->handle(), mine->handle());
    pool.Despawn(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->parent(), nullptr);
    EXPECT_EQ(pool.IdleCount(prefab), 0u);
    EXPECT_TRUE(world.log().Contains("take a copy back through the pool of its own world"));
    // The pool's own copy is unaffected and comes back as usual.
    pool.Despawn(mine);
    EXPECT_EQ(pool.Spawn(prefab, {3, 0, 0}, Quat::Identity(), nullptr), mine);
}

}  // namespace
}  // namespace ty
