/*
 * Runs a scene placer in a bare world where a scripted raycast service stands in for plane
 * detection, and checks the pose of the placed root, the two placement panels and the color of the
 * cursor's label. Each test builds its own rig, starts a placement, sets the hit point and
 * advances one frame so that the placer reads it. The point must be set before the frame that is
 * to see it, since the pose is compared straight after.
 */
#include "ar/ARScenePlacer.h"

#include <gtest/gtest.h>

#include "ar/ARCursor.h"
#include "ar/ARHitTest.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::ARUtils {
namespace {

using ty::Vec3;

// Answers every raycast with one hit at `point`, or none.
class MovableHit : public ty::ar::RaycastService {
public:
    std::optional<Vec3> point;
    bool Raycast(Vec3, std::vector<ty::ar::ARRaycastHit>& hits, ty::ar::TrackableType) override {
        // The caller's list may hold earlier hits; clearing it keeps the list at zero or one
        // entry, in step with the returned bool.
        hits.clear();
        if (point) {
            ty::ar::ARRaycastHit h;
            h.pose.position = *point;
            hits.push_back(h);
        }
        return point.has_value();
    }
};

// The hit test keeps a pointer to the raycast member, so a rig must stay where it was constructed.
struct PlacerRig {
    ty::World world;
    MovableHit raycast;
    ARScenePlacer* placer;
    ARCursor* cursor;
    ty::ui::Label* label;
    ty::Object* root;
    ty::Object* camera;
    PlacerRig() {
        world.BeginCreation();
        camera = world.CreateObject("Main Camera");
        camera->SetPosition({0, 1.4f, -1.5f});
        auto* hitTest = world.CreateObject("AR")->AddComponent<ARHitTest>();
        hitTest->raycastManager = &raycast;
        ty::Object* o = world.CreateObject("Placer");
        placer = o->AddComponent<ARScenePlacer>();
        placer->ARHitTest = hitTest;
        placer->placer = world.CreateObject("placing", o);
        placer->placer->SetActive(false);
        label = placer->placer->AddComponent<ty::ui::Label>();
        placer->cancelButton = world.CreateObject("cancel", o);
        placer->cancelButton->SetActive(false);
        cursor = o->AddComponent<ARCursor>();
        placer->cursor = cursor;
        root = world.CreateObject("Root");
        // Off the origin and turned by 40 degrees, so that a reset to a default pose cannot pass
        // for the start pose.
        root->SetPositionAndRotation({0.3f, 0, 0.2f}, ty::FromEuler(0, 40, 0));
        placer->sceneToPlace = root;
        world.EndCreation();
        world.Frame(1.0f / 60);
    }
};

TEST(ARScenePlacer, FollowsTheHitFacingAwayAndColorsTheCursor) {
    PlacerRig rig;
    EXPECT_EQ(rig.label->color, rig.cursor->notReadyColor);  // before any placement
    rig.placer->StartPlacement();
    rig.placer->ShowCancel();
    EXPECT_TRUE(rig.placer->placer->activeSelf());
    EXPECT_TRUE(rig.placer->cancelButton->activeSelf());

    // No surface: the root stays, the cursor says not ready.
    const Vec3 startPos = rig.root->position();
    const ty::Quat startRot = rig.root->rotation();
    rig.world.Frame(1.0f / 60);
    EXPECT_EQ(rig.root->position(), startPos);
    EXPECT_EQ(rig.root->rotation(), startRot);
    EXPECT_EQ(rig.label->color, rig.cursor->notReadyColor);

    // A surface: the root moves there and turns its back on the camera.
    rig.raycast.point = Vec3{1.5f, 0, -1.5f};
    rig.world.Frame(1.0f / 60);
    EXPECT_EQ(rig.root->position(), (Vec3{1.5f, 0, -1.5f}));
    // The camera stands at (0, 1.4, -1.5) and the hit lies at (1.5, 0, -1.5), so the level
    // direction away from it is (1, 0, 0). The camera's height must not tilt the root.
    const Vec3 f = rig.root->forward();
    EXPECT_NEAR(f.x, 1, 1e-5f);
    EXPECT_NEAR(f.y, 0, 1e-5f);
    EXPECT_NEAR(f.z, 0, 1e-5f);
    EXPECT_EQ(rig.label->color, rig.cursor->readyColor);

    rig.placer->ConfirmPlacement();
    EXPECT_FALSE(rig.placer->placing);
    EXPECT_FALSE(rig.placer->placer->activeSelf());
    EXPECT_FALSE(rig.placer->cancelButton->activeSelf());
    // A new hit after confirming would drag the root along if the placer were still following.
    rig.raycast.point = Vec3{-1, 0, 1};
    rig.world.Frame(1.0f / 60);
    EXPECT_EQ(rig.root->position(), (Vec3{1.5f, 0, -1.5f}));
}

TEST(ARScenePlacer, CancelReturnsTheRootExactlyToItsStartPose) {
    PlacerRig rig;
    const Vec3 startPos = rig.root->position();
    const ty::Quat startRot = rig.root->rotation();
    rig.placer->StartPlacement();
    rig.raycast.point = Vec3{-0.7f, 0, 0.9f};
    rig.world.Frame(1.0f / 60);
    // Without a real move first, the comparisons after the cancel would pass trivially.
    ASSERT_NE(rig.root->position(), startPos);
    rig.placer->CancelPlacement();
    EXPECT_EQ(rig.root->position(), startPos);
    EXPECT_EQ(rig.root->rotation(), startRot);
    EXPECT_FALSE(rig.placer->placer->activeSelf());
}

TEST(ARScenePlacer, WithoutAMainCameraItStillMovesButKeepsItsTurn) {
    PlacerRig rig;
    // The camera is looked up by name, so renaming it is enough to take it away while the object
    // lives on.
    rig.camera->SetName("Other Camera");
    const ty::Quat rot = rig.root->rotation();
    rig.placer->StartPlacement();
    rig.raycast.point = Vec3{0.5f, 0, 0.5f};
    rig.world.Frame(1.0f / 60);
    EXPECT_EQ(rig.root->position(), (Vec3{0.5f, 0, 0.5f}));
    EXPECT_EQ(rig.root->rotation(), rot);
}

}  // namespace
}  // namespace Orvane::ARUtils
