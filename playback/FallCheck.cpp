#include "playback/FallCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {

// The copy steps the world; once it is done the outcome is kept and the copy
// let go where it ran, so that a long track's world is not taken apart in a
// frame of the game.
class CheckWork : public ty::SteppedWork {
public:
    explicit CheckWork(std::unique_ptr<ChainSimulation> sim) : sim_(std::move(sim)) {}
    bool Step() override {
        if (!sim_) return false;
        if (sim_->Step()) return true;
        result_ = sim_->Result();
        sim_.reset();
        return false;
    }
    float Progress() const override { return sim_ ? sim_->Progress() : 1.0f; }
    const ChainResult& result() const { return result_; }

private:
    std::unique_ptr<ChainSimulation> sim_;
    ChainResult result_;
};

bool SameGeometry(const std::vector<Domino>& a, const std::vector<Domino>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Domino& x, const Domino& y) { return x.p == y.p && x.r == y.r; });
}

// How far from the safe area's edges the hint stays.
constexpr float kHintMargin = 40;

}  // namespace

std::string FallCheck::VerdictText(const ChainResult& r) {
    char text[160];
    if (!r.stalled) {
        if (r.dominoes == 1) {
            std::snprintf(text, sizeof text, "The domino falls in %.1f s", r.lastToppleSeconds);
        } else {
            std::snprintf(text, sizeof text, "All %d dominoes fall in %.1f s", r.dominoes,
                          r.lastToppleSeconds);
        }
    } else {
        std::snprintf(text, sizeof text, "The chain stops at domino %d of %d", r.stallIndex + 1,
                      r.dominoes);
    }
    std::string words = text;
    if (r.leftOut > 0) {
        // They stand still: the chain stops at the first of them, or passes them by.
        std::snprintf(text, sizeof text, "; %d stand inside dominoes before them and stay still",
                      r.leftOut);
        words += r.leftOut == 1 ? "; 1 stands inside a domino before it and stays still" : text;
    }
    return words;
}

std::optional<int32_t> FallCheck::stall() const {
    if (!result_ || !result_->stalled) return std::nullopt;
    return result_->stallIndex;
}

void FallCheck::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before FallCheck wakes");
}

void FallCheck::Start() {
    if (button) button->onClick.Subscribe(this, &FallCheck::StartCheck);
    ShowRunning(false);
    SetVerdict("");
    if (stallMarker) stallMarker->SetActive(false);
    if (hint) hint->object().SetActive(false);
}

void FallCheck::OnDestroy() {
    if (button) button->onClick.UnsubscribeOwner(this);
    if (runner_) runner_->Cancel();
}

void FallCheck::StartCheck() {
    Cancel();
    DominoPlacer* board = controller->placer;
    if (!board) return;
    ChainSetup setup = CaptureChainSetup(*board);
    if (setup.dominoes.empty()) return;
    checked_ = board->currentLayout.layout;
    runner_ = ty::MakeWorkRunner(workMode, stepsPerFrame);
    runner_->Start(
        std::make_unique<CheckWork>(std::make_unique<ChainSimulation>(std::move(setup), limits)));
    ShowRunning(true);
}

void FallCheck::Cancel() {
    if (runner_) runner_->Cancel();
    result_.reset();
    checked_.clear();
    ShowRunning(false);
    SetVerdict("");
    if (stallMarker) stallMarker->SetActive(false);
    if (hint) hint->object().SetActive(false);
}

bool FallCheck::TrackChanged() const {
    const DominoPlacer* board = controller->placer;
    return !board || !SameGeometry(board->currentLayout.layout, checked_);
}

void FallCheck::Update() {
    if ((running() || result_) && TrackChanged()) Cancel();
    if (running()) {
        runner_->Pump();
        if (ring) ring->progress = runner_->progress();
        if (auto done = runner_->TakeFinished())
            Finish(static_cast<const CheckWork&>(*done).result());
    }
    if (result_ && result_->stalled) PlaceMarks();
}

std::optional<ty::Pose> FallCheck::StallPose() const {
    const DominoPlacer* board = controller->placer;
    if (!board || !result_ || !result_->stalled || result_->stallIndex < 0) return std::nullopt;
    const auto i = static_cast<std::size_t>(result_->stallIndex);
    if (i >= checked_.size()) return std::nullopt;
    const ty::Object& holder = board->object();
    return ty::Pose{holder.TransformPoint(checked_[i].p), holder.rotation() * checked_[i].r};
}

// Both follow the board when it is moved after the check.
void FallCheck::PlaceMarks() {
    const auto stall = StallPose();
    if (!stall) return;
    if (stallMarker) {
        constexpr float kClearance = 0.012f;  // beyond the domino's half width
        const Vec3 side = ty::Rotate(stall->rotation, Vec3::Right());
        stallMarker->SetPositionAndRotation(stall->position + side * (markerLength + kClearance),
                                            ty::LookRotation(-side));
    }
    PlaceHint(stall->position);
}

void FallCheck::Finish(const ChainResult& r) {
    result_ = r;
    ShowRunning(false);
    SetVerdict(VerdictText(r));
    if (stallMarker) stallMarker->SetActive(r.stalled);
    PlaceMarks();
    world().log().Info("Check: " + VerdictText(r));
}

void FallCheck::ShowRunning(bool on) {
    if (ring) {
        ring->object().SetActive(on);
        ring->progress = 0;
    }
    if (on) SetVerdict("Will it fall? Checking...");
}

void FallCheck::SetVerdict(const std::string& text) {
    if (!verdict) return;
    verdict->text = text;
    verdict->object().SetActive(!text.empty());
}

// Off screen, the hint sits at the edge of the screen on the way from its
// centre to the stall, and says which way to turn; only while building, with
// the check's button.
void FallCheck::PlaceHint(Vec3 stall) {
    if (!hint) return;
    const ty::Camera* camera = controller->mainCamera;
    if (!camera || (button && !ty::ui::IsVisible(*button))) {
        hint->object().SetActive(false);
        return;
    }
    const ty::Object& eye = camera->object();
    const Vec3 local = ty::Rotate(ty::Conjugate(eye.rotation()), stall - eye.position());
    const ty::Screen& pixels = world().screen();
    const Vec3 screen = camera->WorldToScreenPoint(stall, pixels.width, pixels.height);
    const bool inView = local.z > 0 && screen.x >= 0 &&
                        screen.x <= static_cast<float>(pixels.width) && screen.y >= 0 &&
                        screen.y <= static_cast<float>(pixels.height);
    hint->object().SetActive(!inView);
    if (inView) return;
    // Screen axes: x to the right, y down. Behind the eye the way to turn is
    // still the side the stall is on; straight behind, down.
    const float dx = local.x;
    const float dy = std::abs(local.x) + std::abs(local.y) < 1e-4f ? 1.0f : -local.y;
    // In interface units, within the safe area.
    const ty::ui::Rect safe = ty::ui::ViewportOf(pixels).SafeArea();
    const float cx = safe.x + safe.w * 0.5f, cy = safe.y + safe.h * 0.5f;
    const float halfW = std::max(0.0f, safe.w * 0.5f - kHintMargin - hint->rect.w * 0.5f);
    const float halfH = std::max(0.0f, safe.h * 0.5f - kHintMargin - hint->rect.h * 0.5f);
    const float scale = std::min(std::abs(dx) > 1e-6f ? halfW / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? halfH / std::abs(dy) : 1e9f);
    hint->rect.x = cx + std::clamp(dx * scale, -halfW, halfW) - hint->rect.w * 0.5f;
    hint->rect.y = cy + std::clamp(dy * scale, -halfH, halfH) - hint->rect.h * 0.5f;
    const char* way =
        std::abs(dx) >= std::abs(dy) ? (dx < 0 ? "left" : "right") : (dy < 0 ? "up" : "down");
    hint->text = std::string("The stall: look ") + way;
}

}  // namespace Orvane::Toppleyard
