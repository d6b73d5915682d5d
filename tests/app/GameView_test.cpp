#include "app/GameView.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "AppTestContext.h"
#include "app/render/CameraMath.h"
#include "app/render/Gl.h"
#include "platform/Object.h"
#include "platform/ar/SimulatedAr.h"
#include "platform/ui/Ui.h"
#include "stage/GameIcons.h"

namespace Orvane::Toppleyard::app::testing {

namespace {

float Distance(MeanColor a, MeanColor b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

float LumaSpread(const Image& image) {
    float lo = 255, hi = 0;
    for (int y = 0; y < image.height; y += 37)
        for (int x = 0; x < image.width; x += 29) {
            Image::Pixel p = image.At(x, y);
            const float l = 0.2126f * static_cast<float>(p.r) + 0.7152f * static_cast<float>(p.g) +
                            0.0722f * static_cast<float>(p.b);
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

// Pixels inside `outer` but outside `hole` that differ by more than `threshold`.
int DifferingPixelsAround(const Image& a, const Image& b, const ty::ui::Rect& outer,
                          const ty::ui::Rect& hole, int threshold) {
    int n = 0;
    for (int y = static_cast<int>(outer.y); y < static_cast<int>(outer.y + outer.h); ++y) {
        for (int x = static_cast<int>(outer.x); x < static_cast<int>(outer.x + outer.w); ++x) {
            if (hole.Contains(static_cast<float>(x), static_cast<float>(y))) continue;
            const Image::Pixel p = a.At(x, y), q = b.At(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > threshold) ++n;
        }
    }
    return n;
}

// Counts, while it lives, the GL calls that read state back (epoxy's function pointers
// are swapped for counting ones and put back after).
class GlQueryCounter {
public:
    GlQueryCounter() {
        active_ = this;
        getIntegerv_ = std::exchange(epoxy_glGetIntegerv, &GetIntegerv);
        getFloatv_ = std::exchange(epoxy_glGetFloatv, &GetFloatv);
        getBooleanv_ = std::exchange(epoxy_glGetBooleanv, &GetBooleanv);
        isEnabled_ = std::exchange(epoxy_glIsEnabled, &IsEnabled);
        getError_ = std::exchange(epoxy_glGetError, &GetError);
        checkFramebufferStatus_ = std::exchange(epoxy_glCheckFramebufferStatus, &CheckStatus);
    }
    ~GlQueryCounter() {
        epoxy_glGetIntegerv = getIntegerv_;
        epoxy_glGetFloatv = getFloatv_;
        epoxy_glGetBooleanv = getBooleanv_;
        epoxy_glIsEnabled = isEnabled_;
        epoxy_glGetError = getError_;
        epoxy_glCheckFramebufferStatus = checkFramebufferStatus_;
        active_ = nullptr;
    }
    GlQueryCounter(const GlQueryCounter&) = delete;
    GlQueryCounter& operator=(const GlQueryCounter&) = delete;

    const std::string& calls() const { return calls_; }

private:
    static void Note(const char* name) { active_->calls_ += std::string(name) + " "; }
    static void EPOXY_CALLSPEC GetIntegerv(GLenum name, GLint* data) {
        Note("glGetIntegerv");
        getIntegerv_(name, data);
    }
    static void EPOXY_CALLSPEC GetFloatv(GLenum name, GLfloat* data) {
        Note("glGetFloatv");
        getFloatv_(name, data);
    }
    static void EPOXY_CALLSPEC GetBooleanv(GLenum name, GLboolean* data) {
        Note("glGetBooleanv");
        getBooleanv_(name, data);
    }
    static GLboolean EPOXY_CALLSPEC IsEnabled(GLenum cap) {
        Note("glIsEnabled");
        return isEnabled_(cap);
    }
    static GLenum EPOXY_CALLSPEC GetError() {
        Note("glGetError");
        return getError_();
    }
    static GLenum EPOXY_CALLSPEC CheckStatus(GLenum target) {
        Note("glCheckFramebufferStatus");
        return checkFramebufferStatus_(target);
    }

    std::string calls_;
    static inline GlQueryCounter* active_ = nullptr;
    static inline decltype(epoxy_glGetIntegerv) getIntegerv_ = nullptr;
    static inline decltype(epoxy_glGetFloatv) getFloatv_ = nullptr;
    static inline decltype(epoxy_glGetBooleanv) getBooleanv_ = nullptr;
    static inline decltype(epoxy_glIsEnabled) isEnabled_ = nullptr;
    static inline decltype(epoxy_glGetError) getError_ = nullptr;
    static inline decltype(epoxy_glCheckFramebufferStatus) checkFramebufferStatus_ = nullptr;
};

}  // namespace

using GameViewShot = AppTest;

// In a browser a GL call that reads state back is a round trip to the GPU process that
// waits for everything drawn before it: a frame of the world and the interface, shown in
// the window, asks none.
TEST_F(GameViewShot, AFrameReadsNoGlStateBack) {
    PlaceBoard();
    view_->Render(*game_);  // a first frame may make what it needs
    GlQueryCounter counter;
    view_->Render(*game_);
    context_->window().BlitToScreen(view_->target());
    EXPECT_EQ(counter.calls(), "");
}

// What the interface asks of the GPU is counted with the frame: hiding the top bar takes
// its triangles away, and a frame with the interface shows some in a draw call or more.
TEST_F(GameViewShot, CountsTheInterfacesDrawCallsAndTriangles) {
    PlaceBoard();
    view_->Render(*game_);
    const UiDrawStats shown = view_->lastCost().ui;
    EXPECT_GE(shown.drawCalls, 1);
    EXPECT_GT(shown.triangles, 0);
    EXPECT_EQ(view_->lastCost().world.opaqueDominoes,
              static_cast<int>(view_->lastScene().dominoes.size()));
    auto* bar = game_->content().uiRoot->FindDescendant("topBar")->GetComponent<ty::ui::Panel>();
    bar->Hide(true);
    game_->Frame(1.0f / 60);
    view_->Render(*game_);
    EXPECT_LT(view_->lastCost().ui.triangles, shown.triangles);
}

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
    const MeanColor board = Sample(after, at.x, at.y, 2);
    const MeanColor floor = Sample(before, at.x, at.y, 2);
    const Rgba dominoColor = scene.dominoes.front().color;
    const MeanColor wanted{dominoColor.r * 255, dominoColor.g * 255, dominoColor.b * 255};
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
    ty::Object* board = game_->content().board;
    for (int i = 1; i <= 12; ++i) {
        game_->world().Instantiate(game_->content().domino, board,
                                   board->TransformPoint({0, 0, 0.024f * static_cast<float>(i)}),
                                   board->rotation());
    }
    game_->Frame(1.0f / 60);
    game_->world().shadows = ty::ShadowQuality::All;
    const Image lit = Capture();
    game_->world().shadows = ty::ShadowQuality::None;
    const Image unshadowed = Capture();
    EXPECT_FALSE(view_->lastScene().shadows.enabled);
    EXPECT_GT(DifferingPixels(lit, unshadowed, 24), 200);
}

// The interface is drawn over the world: the top bar's undo button darkens the room
// where it sits, and hiding the bar brings the room back.
TEST_F(GameViewShot, DrawsShownPanelsOnly) {
    PlaceBoard();
    auto* undo = ty::ui::FindControl(game_->world(), "topBar/undoBtn");
    ASSERT_NE(undo, nullptr);
    const ty::ui::Rect r = undo->ScreenRect();
    const Image shown = Capture();
    auto* bar = game_->content().uiRoot->FindDescendant("topBar")->GetComponent<ty::ui::Panel>();
    bar->Hide(true);
    game_->Frame(1.0f / 60);
    const Image hidden = Capture();
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.2f;
    EXPECT_GT(Distance(Sample(shown, cx, cy, 3), Sample(hidden, cx, cy, 3)), 60.0f);
}

// Each icon is a shape of its own: a player tells the controls apart by them (the tool's
// Done and its confirm once drew the same tick).
TEST_F(GameViewShot, EveryIconDrawsAShapeOfItsOwn) {
    game_->Frame(1.0f / 60);
    ty::World& w = game_->world();
    ty::Object* ui = game_->content().uiRoot;
    ASSERT_NE(ui, nullptr);
    constexpr int kFirst = static_cast<int>(kFirstGameIcon);
    constexpr int kLast = static_cast<int>(kLastGameIcon);
    constexpr float kCell = 120, kSize = 100;
    w.BeginCreation();
    ty::Object* sheet = w.CreateObject("iconSheet", ui);
    auto* card = sheet->AddComponent<ty::ui::Panel>();
    card->rect = {0, 0, 1080, 1920};
    card->style = ty::ui::Style::Plain;
    card->background = {0, 0, 0, 1};
    std::vector<ty::ui::Rect> cells;
    for (int i = kFirst; i <= kLast; ++i) {
        const int n = i - kFirst;
        ty::Object* o = w.CreateObject("icon" + std::to_string(i), sheet);
        auto* image = o->AddComponent<ty::ui::Image>();
        image->icon = static_cast<ty::ui::Icon>(i);
        image->rect = {20 + kCell * static_cast<float>(n % 8),
                       200 + kCell * static_cast<float>(n / 8), kSize, kSize};
        cells.push_back(image->rect);
    }
    w.EndCreation();
    game_->Frame(1.0f / 60);
    const Image shot = Capture();
    // Each cell as ink (a bright pixel) or not.
    auto inkOf = [&](const ty::ui::Rect& r) {
        std::vector<bool> ink;
        for (int y = 0; y < static_cast<int>(kSize); ++y)
            for (int x = 0; x < static_cast<int>(kSize); ++x) {
                const Image::Pixel p =
                    shot.At(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y);
                ink.push_back(p.r + p.g + p.b > 3 * 96);
            }
        return ink;
    };
    std::vector<std::vector<bool>> inks;
    for (const auto& r : cells) inks.push_back(inkOf(r));
    for (std::size_t a = 0; a < inks.size(); ++a) {
        const auto inked = std::count(inks[a].begin(), inks[a].end(), true);
        EXPECT_GT(inked, 40) << "icon " << a + kFirst << " draws nothing";
        for (std::size_t b = a + 1; b < inks.size(); ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < inks[a].size(); ++i) differ += inks[a][i] != inks[b][i];
            EXPECT_GT(differ, 60) << "icons " << a + kFirst << " and " << b + kFirst
                                  << " draw alike";
        }
    }
}

// On a turned screen the interface is drawn where its units put it, scaled evenly: the
// play button covers the room at its own pixels (its units times the pixels per unit),
// and hiding it (with the top bar) brings the room back there.
TEST_F(GameViewShot, DrawsTheInterfaceWhereItsUnitsPutItOnATurnedScreen) {
    Orvane::Toppleyard::GameOptions options;
    options.dataFolder = folder_.path();
    options.synthesizeSounds = false;
    options.echoLog = false;
    options.randomSeed = 3;
    options.screenWidth = 960;
    options.screenHeight = 540;
    Orvane::Toppleyard::Game turned(options);
    Orvane::Toppleyard::ScenarioRunner runner(turned, out_);
    ASSERT_TRUE(runner
                    .RunText("camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 10\n"
                             "wait 0.5\npress placeScene/placeSceneBtn\nwait 1\n")
                    .ok());
    std::string error;
    auto view = GameView::Create(960, 540, Orvane::Toppleyard::LivingRoom(),
                                 Orvane::Toppleyard::kDominoBodySize, &error);
    ASSERT_NE(view, nullptr) << error;
    const ty::ui::Rect r = ty::ui::FindControl(turned.world(), "playbtn/play")->ScreenRect();
    const float ppu = ty::ui::ViewportOf(turned.world().screen()).pixelsPerUnit;
    const float cx = (r.x + r.w * 0.3f) * ppu, cy = (r.y + r.h * 0.5f) * ppu;
    const Image shown = view->Capture(turned);
    turned.content().uiRoot->FindDescendant("topBar")->GetComponent<ty::ui::Panel>()->Hide(true);
    turned.Frame(1.0f / 60);
    ASSERT_FALSE(ty::ui::IsVisible(*ty::ui::FindControl(turned.world(), "playbtn/play")));
    const Image hidden = view->Capture(turned);
    EXPECT_GT(Distance(Sample(shown, cx, cy, 3), Sample(hidden, cx, cy, 3)), 60.0f);
}

// A list longer than its area is drawn only inside it: around the list the open
// dialog looks the same with twenty tracks as with five.
TEST_F(GameViewShot, DrawsTheOpenListOnlyInsideItsArea) {
    PlaceBoard();
    // The light follows the room's estimate, which drifts: hold it still.
    game_->content().simulatedAr->lightEstimation = false;
    auto writeTracks = [this](int from, int to) {
        for (int i = from; i <= to; ++i) {
            std::ofstream(folder_.path() + "/Track " + std::to_string(100 + i).substr(1) + ".scene")
                << R"({"layout":[]})";
        }
    };
    Orvane::Toppleyard::ScenarioRunner runner(*game_, out_);
    auto shoot = [&]() {
        EXPECT_TRUE(runner.RunText("press topBar/loadBtn\nframes 30\n").ok());
        game_->content().mainLight->intensity = 1.0f;
        game_->content().mainLight->colorTemperature = 6500.0f;
        Image shot = Capture();
        EXPECT_TRUE(runner.RunText("press openDialog/cancelBtn\nframes 30\n").ok());
        return shot;
    };
    writeTracks(1, 5);
    const Image few = shoot();
    writeTracks(6, 20);
    ASSERT_TRUE(runner.RunText("press topBar/loadBtn\nframes 1\n").ok());
    const ty::ui::Rect card = ty::ui::FindControl(game_->world(), "openDialog")->ScreenRect();
    ty::ui::Rect list = ty::ui::FindControl(game_->world(), "openDialog/list")->ScreenRect();
    ASSERT_TRUE(runner.RunText("press openDialog/cancelBtn\nframes 30\n").ok());
    const Image many = shoot();
    list.w += 40;  // the margin to its right may show where the view lies
    const ty::ui::Rect screen{0, 0, 1080, 1920};
    EXPECT_LT(DifferingPixelsAround(few, many, card, list, 30), 50);
    EXPECT_LT(DifferingPixelsAround(few, many, screen, card, 30), 50);
}

// A recording shows the statistics card and nothing else of the interface: where the
// undo button sits it shows the room, where the card sits the same card as the game.
TEST_F(GameViewShot, RecordingDrawsOnlyTheOverlay) {
    PlaceBoard();
    game_->content().simulatedAr->lightEstimation = false;
    game_->Frame(1.0f / 60);
    const ty::ui::Element* stats = ty::ui::FindControl(game_->world(), "playback/stats");
    const ty::ui::Element* undo = ty::ui::FindControl(game_->world(), "topBar/undoBtn");
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(undo, nullptr);
    const Image game = Capture();
    view_->RenderRecording(*game_, &stats->object());
    const Image recording = view_->target().ReadPixels();
    view_->RenderRecording(*game_, nullptr);
    const Image bare = view_->target().ReadPixels();

    const ty::ui::Rect u = undo->ScreenRect(), s = stats->ScreenRect();
    const float ux = u.x + u.w * 0.5f, uy = u.y + u.h * 0.2f;
    const float sx = s.x + s.w * 0.5f, sy = s.y + s.h * 0.5f;
    EXPECT_GT(Distance(Sample(game, ux, uy, 3), Sample(recording, ux, uy, 3)), 60.0f);
    EXPECT_LT(Distance(Sample(recording, ux, uy, 3), Sample(bare, ux, uy, 3)), 3.0f);
    EXPECT_LT(Distance(Sample(game, sx, sy, 3), Sample(recording, sx, sy, 3)), 3.0f);
    EXPECT_GT(Distance(Sample(recording, sx, sy, 3), Sample(bare, sx, sy, 3)), 30.0f);
}

// On a clip wider than the phone's screen the card keeps its shape: it is drawn at the
// phone's proportions at the left instead of stretched across the picture.
TEST_F(GameViewShot, RecordingKeepsTheOverlaysShapeOnAWideClip) {
    PlaceBoard();
    game_->content().simulatedAr->lightEstimation = false;
    game_->Frame(1.0f / 60);
    std::string error;
    auto wide = GameView::Create(640, 360, Orvane::Toppleyard::LivingRoom(),
                                 Orvane::Toppleyard::kDominoBodySize, &error);
    ASSERT_NE(wide, nullptr) << error;
    const ty::ui::Element* stats = ty::ui::FindControl(game_->world(), "playback/stats");
    ASSERT_NE(stats, nullptr);
    wide->RenderRecording(*game_, &stats->object());
    const Image recording = wide->target().ReadPixels();
    wide->RenderRecording(*game_, nullptr);
    const Image bare = wide->target().ReadPixels();

    // The card's middle at the phone's scale (360 / 1920 of the reference), and a point
    // on its row that a card stretched to the width (640 / 1080) would cover.
    const ty::ui::Rect s = stats->ScreenRect();
    const float scale = 360.0f / 1920.0f;
    const float y = (s.y + s.h * 0.5f) * scale;
    EXPECT_GT(Distance(Sample(recording, (s.x + s.w * 0.5f) * scale, y, 2),
                       Sample(bare, (s.x + s.w * 0.5f) * scale, y, 2)),
              30.0f);
    const float beyond = (s.x + s.w * 0.8f) * 640.0f / 1080.0f;
    EXPECT_LT(Distance(Sample(recording, beyond, y, 2), Sample(bare, beyond, y, 2)), 3.0f);
}

}  // namespace Orvane::Toppleyard::app::testing
