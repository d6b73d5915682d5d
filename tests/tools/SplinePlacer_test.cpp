// The preset placer's and the diamond placer's previews, and the placement
// helper.

#include "tools/SplinePlacer.h"

#include "ToolTest.h"
#include "colour/ColorPal.h"
#include "model/DominoSettings.h"
#include "platform/ObjectPool.h"
#include "platform/spline/SplineComponents.h"
#include "tools/DominoPatterns.h"
#include "tools/PlacementHelper.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {
namespace {

using SplinePlacerTest = testing::ToolTest;

TEST_F(SplinePlacerTest, PreviewFadesInOverOneRealSecondAtAnyTimeScale) {
    // Shows that the fade ignores the time scale: at 0.25, a fade on scaled time would have
    // reached an eighth after 30 frames, about 0.11 on the last copy instead of the 0.45 expected
    // below.
    g.controller().SetTimeScale(0.25f);
    tool->SetMode(ToolMode::STRAIGHT);
    g.Frames(1);
    auto* placer = Open<SplinePlacer>();
    ASSERT_NE(placer, nullptr);
    ASSERT_EQ(placer->previewCount(), 10u);
    for (ty::Object* o : placer->previewCopies()) EXPECT_EQ(ColorOf(o).a, 0.0f);
    // Half a second: half strength.
    g.Frames(30);
    EXPECT_NEAR(ColorOf(placer->previewCopies().back()).a, 0.9f * 0.5f, 0.02f);
    // 70 frames have now passed since the alpha was 0, more than the 60 of the fade, so the copies
    // must hold their final strength.
    g.Frames(40);
    const auto& copies = placer->previewCopies();
    const Rgba selected = g.controller().colorPal->GetSelectedColor();
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Strength rises along the run and is clamped at both ends: copy 0 would be 0 but gets
        // 0.1, copy 1 gets 0.111, copy 8 gets 0.889, and copy 9 would be 1 but gets 0.9.
        const float expected = std::clamp(static_cast<float>(i) / 9.0f, 0.1f, 0.9f);
        EXPECT_NEAR(ColorOf(copies[i]).a, expected, 1e-6f) << i;
        EXPECT_EQ(ColorOf(copies[i]).r, selected.r);
    }
    // The arrow sits on the last copy, turned like it, in the full colour.
    ty::Object* arrow = placer->endPointArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(RendererOn(arrow));
    EXPECT_EQ(arrow->position(), copies.back()->position());
    EXPECT_EQ(arrow->rotation(), copies.back()->rotation());
    EXPECT_EQ(ColorOf(arrow), selected);
}

TEST_F(SplinePlacerTest, PreviewFollowsThePresetFromTheEndOfTheTrack) {
    tool->SetMode(ToolMode::CURVERIGHTSMALL);
    g.Frames(1);
    auto* placer = Open<SplinePlacer>();
    ASSERT_NE(placer, nullptr);
    // Confirming replaces the placer, so the pointer is fetched again below before it is used.
    placer->Confirm();
    // The new placer draws at the new end while the run still drops in.
    g.Frames(1);
    placer = Open<SplinePlacer>();
    ASSERT_NE(placer, nullptr);
    // The CURVERIGHTSMALL mode draws the template called curveRightTiny. The two names differ, so
    // match them by this pairing.
    const auto records =
        g.controller().patterns->GetSpline(*g.controller().templates->curveRightTiny);
    ASSERT_EQ(placer->previewCount(), records.size());
    const Vec3 end = board->GetLastDomPosition(true);
    const Quat endRot = board->GetLastDomRotation(true);
    // Records are relative to the end of the track: the offset is first turned by the rotation of
    // the last domino and then added to its position.
    const Vec3 expected = end + Rotate(endRot, records.front().p);
    const Vec3 got = placer->previewCopies().front()->position();
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
    for (ty::Object* o : placer->previewCopies()) EXPECT_EQ(ColorOf(o).a, 0.0f);
    // Fewer objects than records means that the confirmed run is still appearing, so the new
    // preview did not wait for its last domino object.
    EXPECT_LT(board->dominoObjects.size(), static_cast<std::size_t>(board->GetDominoCount()));
}

TEST_F(SplinePlacerTest, PreviewCopiesComeBackToThePool) {
    tool->SetMode(ToolMode::STRAIGHT);
    g.Frames(2);
    // Taken once the preview is up. Twenty more frames must leave both totals alone; copies that
    // were made anew instead of reused would raise them.
    const std::size_t created = g.world().pool().CreatedCount();
    const std::size_t objects = g.world().ObjectCount();
    g.Frames(20);
    EXPECT_EQ(g.world().pool().CreatedCount(), created);
    EXPECT_EQ(g.world().ObjectCount(), objects);
}

// Confirming replaces the tool and so does a change of tool: the copies of
// the old one serve the next, so rounds of building make no new ones.
TEST_F(SplinePlacerTest, ConfirmsAndToolChangesReuseThePreviewCopies) {
    const char* round = R"(
        press addDominoBtn/open
        toggle segments/STRAIGHT on
        frames 2
        press tool/confirm
        frames 2
        toggle segments/DIAMOND on
        frames 2
        press tool/confirm
        frames 2
        toggle segments/CURVELEFTSMALL on
        frames 2
        press tool/done
        frames 30
    )";
    const ty::ObjectPool& pool = g.world().pool();
    ASSERT_TRUE(g.Run(round));
    const std::size_t made = pool.CreatedCount(*board->previewModel);
    EXPECT_GE(made, 20u);  // the diamond's preview
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(g.Run(round)) << "round " << i;
    EXPECT_EQ(pool.CreatedCount(*board->previewModel), made);
    EXPECT_EQ(board->GetDominoCount(), 1 + 4 * (10 + 20));
}

TEST_F(SplinePlacerTest, DiamondPreviewShowsTwentyDominoesWithTheArrowOnTheLast) {
    tool->SetMode(ToolMode::DIAMOND);
    // Past the 60 frames of the fade, so the end strengths of 0.1 and 0.9 can be checked exactly.
    g.Frames(70);
    auto* placer = Open<ProceduralPlacer>();
    ASSERT_NE(placer, nullptr);
    ASSERT_EQ(placer->previewCount(), 20u);
    const auto& copies = placer->previewCopies();
    EXPECT_NEAR(ColorOf(copies.front()).a, 0.1f, 1e-6f);
    EXPECT_NEAR(ColorOf(copies.back()).a, 0.9f, 1e-6f);
    const float d = DominoSettings{}.domDistance;
    // Copies report world positions, so the last one is brought into the board's space, where the
    // tip of the diamond is 11 spacings ahead on the centre line wherever the board stands in the
    // room.
    const Vec3 last = board->object().InverseTransformPoint(copies.back()->position());
    EXPECT_NEAR(last.z, 11 * d, 1e-5f);
    EXPECT_NEAR(last.x, 0, 1e-6f);
    EXPECT_EQ(placer->endPointArrow()->position(), copies.back()->position());

    // A new swatch colours the next preview and the confirmed records.
    g.controller().colorPal->colorMode = ColorMode::SOLID;
    g.controller().colorPal->SelectColor(2);
    // The open preview picks up the new colour on its next frame, with no change of tool.
    g.Frames(1);
    EXPECT_EQ(ColorOf(copies.back()).r, g.controller().colorPal->GetColor(2).r);
    placer->Confirm();
    // The start domino and the 20 of the diamond. The last record carries the swatch chosen while
    // the preview was already open.
    ASSERT_EQ(board->GetDominoCount(), 21);
    EXPECT_EQ(board->currentLayout.layout.back().cM, ColorMode::SOLID);
    EXPECT_EQ(board->currentLayout.layout.back().cI, 2);
    g.Frames(1);
    auto* next = Open<ProceduralPlacer>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, placer);
    EXPECT_EQ(ColorOf(next->previewCopies().front()).a, 0.0f);  // fades in again
}

TEST_F(SplinePlacerTest, PlacementHelperDrawsEachPresetOnce) {
    ty::Object* o = g.world().CreateObject("Helper");
    auto* helper = o->AddComponent<PlacementHelper>();
    SplineTemplates* t = g.controller().templates;
    helper->presets = {t->straight1, t->curveLeft};
    // Several frames on purpose: the count below must still be one set of copies, not one set per
    // frame.
    g.Frames(3);
    const std::size_t straight = 10;
    const std::size_t curve = g.controller().patterns->GetSpline(*t->curveLeft).size();
    ASSERT_EQ(helper->previewCount(), straight + curve);
    const auto& copies = helper->copies();
    // The strength ramp runs from 0.03 to 1 and starts over with each preset: index 9 ends the
    // straight at full strength and index 10 begins the curve at 0.03 again.
    EXPECT_NEAR(ColorOf(copies[0]).a, 0.03f, 1e-6f);
    EXPECT_NEAR(ColorOf(copies[straight - 1]).a, 1.0f, 1e-6f);
    EXPECT_NEAR(ColorOf(copies[straight]).a, 0.03f, 1e-6f);
    EXPECT_EQ(ColorOf(copies.back()), (Rgba{1, 1, 1, 1}));
}

}  // namespace
}  // namespace Orvane::Toppleyard
