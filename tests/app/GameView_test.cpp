#include "app/GameView.h"

#include <sstream>

#include "AppTestContext.h"
#include "app/render/CameraMath.h"
#include "platform/Object.h"

namespace ty::app::testing {

namespace {

float Distance(MeanColour a, MeanColour b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

float LumaSpread(const Image& image) {
    float lo = 255, hi = 0;
    for (int y = 0; y < image.height; y += 37)
        for (int x = 0; x < image.width; x += 29) {
            Image::Pixel p = image.At(x, y);
            const float l = 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return hi - lo;
}

int DifferingPixels(const Image& a, const Image& b, int threshold) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                      std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
        if (d > threshold) ++n;
    }
    return n;
}

}  // namespace

using GameViewShot = AppTest;

// Before and after the board is set down, with the phone held the same way: the
// pixels at the scene holder change to the board's, a room pixel far off does not.
TEST_F(GameViewShot, ShowsTheBoardWhereTheSceneHolderIs) {
    const Vec3 eye{0, 1.35f, -1.2f}, target{0, 0, 0.4f};
    // The light follows the room's light estimate, which drifts; hold it
    // still so the two pictures differ only by the board.
    auto holdLight = [this] {
        game_->content().mainLight->intensity = 1.0f;
        game_->content().mainLight->colorTemperature = 6500.0f;
    };
    game_->SetCamera(eye, target);
    game_->Frame(1.0f / 60);
    holdLight();
    const Image before = Capture();
    ASSERT_EQ(before.width, 1080);
    EXPECT_GT(LumaSpread(before), 60.0f) << "the start-up image is blank";

    PlaceBoard();
    game_->SetCamera(eye, target);
    game_->Frame(1.0f / 60);
    holdLight();
    const Image after = Capture();

    const RenderScene& scene = view_->lastScene();
    ASSERT_FALSE(scene.dominoes.empty()) << "the first domino stands on the board";
    const Vec3 holder = game_->content().sceneHolder->position();
    // The middle of the domino standing at the holder.
    const ScreenPoint at = WorldToScreen(scene.camera, holder + Vec3{0, 0.02f, 0}, 1080, 1920);
    ASSERT_TRUE(at.InFront());
    const MeanColour board = Sample(after, at.x, at.y, 2);
    const MeanColour floor = Sample(before, at.x, at.y, 2);
    const Rgba dominoColour = scene.dominoes.front().colour;
    const MeanColour wanted{dominoColour.r * 255, dominoColour.g * 255, dominoColour.b * 255};
    EXPECT_GT(Distance(board, floor), 40.0f);
    EXPECT_LT(Distance(board, wanted), Distance(floor, wanted));

    // A floor point far beyond the board, clear of the interface.
    const ScreenPoint room = WorldToScreen(scene.camera, {0.25f, 0, 2.4f}, 1080, 1920);
    ASSERT_TRUE(room.InFront());
    ASSERT_GT(room.y, 360.0f);
    ASSERT_LT(room.y, 1400.0f);
    EXPECT_LT(Distance(Sample(after, room.x, room.y, 2), Sample(before, room.x, room.y, 2)), 12.0f);
}

TEST_F(GameViewShot, ShadowsSettingChangesTheImage) {
    PlaceBoard();
    // A few more dominoes beside the first, for a shadow worth seeing.
    Object* board = game_->content().board;
    for (int i = 1; i <= 12; ++i) {
        game_->world().Instantiate(game_->content().domino, board,
                                   board->TransformPoint({0, 0, 0.024f * static_cast<float>(i)}),
                                   board->rotation());
    }
    game_->Frame(1.0f / 60);
    game_->world().shadows = ShadowQuality::All;
    const Image lit = Capture();
    game_->world().shadows = ShadowQuality::None;
    const Image unshadowed = Capture();
    EXPECT_FALSE(view_->lastScene().shadows.enabled);
    EXPECT_GT(DifferingPixels(lit, unshadowed, 24), 200);
}

// The interface is drawn over the world: the top bar's undo button darkens the room
// where it sits, and hiding the bar brings the room back.
TEST_F(GameViewShot, DrawsShownPanelsOnly) {
    PlaceBoard();
    auto* undo = ui::FindControl(game_->world(), "topBar/undoBtn");
    ASSERT_NE(undo, nullptr);
    const ui::Rect r = undo->ScreenRect();
    const Image shown = Capture();
    auto* bar = game_->content().uiRoot->FindDescendant("topBar")->GetComponent<ui::Panel>();
    bar->Hide(true);
    game_->Frame(1.0f / 60);
    const Image hidden = Capture();
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.2f;
    EXPECT_GT(Distance(Sample(shown, cx, cy, 3), Sample(hidden, cx, cy, 3)), 60.0f);
}

}  // namespace ty::app::testing
