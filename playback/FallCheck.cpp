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
    // The result is taken before the simulation is released, since it is read out of it. Later
    // calls find no simulation and return false.
    bool Step() override {
        if (!sim_) return false;
        if (sim_->Step()) return true;
        result_ = sim_->Result();
        sim_.reset();
        return false;
    }
    // A stalled run ends with a toppled share below 1, so completion is reported as 1 once the
    // simulation is gone.
    float Progress() const override { return sim_ ? sim_->Progress() : 1.0f; }
    const ChainResult& result() const { return result_; }

private:
    std::unique_ptr<ChainSimulation> sim_;
    ChainResult result_;
};

// Compares length, order and exact position and rotation; a change to another field of a domino
// does not count as a change of the track.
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
    // A chain that stops is said to stop, where it does; one that falls whole says how
    // fast its wave runs, or why there is no speed to tell.
    if (!r.stalled) {
        switch (r.wave.problem) {
            case WaveFitProblem::kNone:
                if (r.wave.branches > 1) {
                    std::snprintf(text, sizeof text,
                                  "; the wave runs at %.2f m/s along the longest of %d branches",
                                  r.wave.speed, r.wave.branches);
                } else {
                    std::snprintf(text, sizeof text, "; the wave runs at %.2f m/s", r.wave.speed);
                }
                words += text;
                break;
            case WaveFitProblem::kTooShort:
                words += "; too few fall one after another to time the wave";
                break;
            case WaveFitProblem::kNotAWave:
                words += "; the dominoes do not fall one after another, so the wave has no speed";
                break;
        }
    }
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
    // A button that outlives this component would otherwise still call it on a click.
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
    warnings_ = WarnOfTrack(*controller, *board);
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
    // Comes before the pump, so that a result for a track that has since changed is dropped rather
    // than shown.
    if ((running() || result_) && TrackChanged()) Cancel();
    if (running()) {
        runner_->Pump();
        if (ring) ring->progress = runner_->progress();
        // runner_ is only ever given a CheckWork, which makes the downcast valid. Finish copies
        // the result, which belongs to the finished work.
        if (auto done = runner_->TakeFinished())
            Finish(static_cast<const CheckWork&>(*done).result());
    }
    if (result_ && result_->stalled) PlaceMarks();
}

// Turns the saved board-local record into a world pose with the board's present transform, unlike
// the result's stallPosition, which stays where the copy was made. An index of -1 is refused
// before the cast to an unsigned type.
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
        // With the default length the marker's origin is 0.07 + 0.012 = 0.082 from the domino's
        // position along its right axis, and its +z faces back towards the domino.
        stallMarker->SetPositionAndRotation(stall->position + side * (markerLength + kClearance),
                                            ty::LookRotation(-side));
    }
    PlaceHint(stall->position);
}

void FallCheck::Finish(const ChainResult& r) {
    result_ = r;
    ShowRunning(false);
    // What the building tools warned of, the check names too.
    std::string words = VerdictText(r);
    if (warnings_.any()) words += "; " + warnings_.InWords(false);
    SetVerdict(words);
    if (stallMarker) stallMarker->SetActive(r.stalled);
    PlaceMarks();
    world().log().Info("Check: " + words);
}

// Switching off leaves the verdict text alone, so the callers set it afterwards: Cancel to empty,
// Finish to the outcome.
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
namespace {

// What the hint must stay clear of, and what may cover the stall: every visible control a
// finger may press (and the cards that hold them), in screen pixels.
struct ScreenUse {
    std::vector<ty::ui::Rect> controls;  // buttons, toggles, sliders, fields
    std::vector<ty::ui::Rect> panels;    // the shown cards and bars over the room
};

ScreenUse UsedScreen(const ty::World& world, const ty::ui::Element* self) {
    ScreenUse use;
    for (const ty::ui::Element* e : world.FindObjectsOfType<ty::ui::Element>()) {
        if (e == self || !ty::ui::IsVisible(*e)) continue;
        const bool control =
            dynamic_cast<const ty::ui::Button*>(e) || dynamic_cast<const ty::ui::Toggle*>(e) ||
            dynamic_cast<const ty::ui::Slider*>(e) || dynamic_cast<const ty::ui::InputField*>(e);
        if (control) use.controls.push_back(e->ScreenRect());
        if (dynamic_cast<const ty::ui::Panel*>(e) &&
            (e->style == ty::ui::Style::Card || e->style == ty::ui::Style::Bar))
            use.panels.push_back(e->ScreenRect());
    }
    return use;
}

bool ClearOf(const ty::ui::Rect& r, const std::vector<ty::ui::Rect>& taken) {
    for (const ty::ui::Rect& t : taken) {
        if (r.Overlaps(t)) return false;
    }
    return true;
}

}  // namespace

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
    const bool onScreen = local.z > 0 && screen.x >= 0 &&
                          screen.x <= static_cast<float>(pixels.width) && screen.y >= 0 &&
                          screen.y <= static_cast<float>(pixels.height);
    const ScreenUse use = UsedScreen(world(), hint);
    // A menu over the stall hides it as surely as the edge of the view. (The camera counts
    // screen pixels from the bottom, the interface its units from the top.)
    const Vec3 at =
        ty::ui::ScreenToInterface(pixels, screen.x, static_cast<float>(pixels.height) - screen.y);
    bool covered = false;
    if (onScreen) {
        for (const ty::ui::Rect& p : use.panels) covered |= p.Contains(at.x, at.y);
    }
    hint->object().SetActive(!onScreen || covered);
    if (onScreen && !covered) return;

    // In interface units, within the safe area.
    const ty::ui::Rect safe = ty::ui::ViewportOf(pixels).SafeArea();
    const float midX = safe.x + safe.w * 0.5f, midY = safe.y + safe.h * 0.5f;
    std::string words;
    float dx = local.x, dy = -local.y;  // screen axes: x to the right, y down
    if (covered) {
        words = "The stall: behind the menu";
        dx = at.x - midX;
        dy = at.y - midY;
    } else if (local.z <= 0 && std::abs(local.x) < -local.z) {
        // Behind the player: no look up or down finds it.
        words = "The stall: turn around";
        dx = 0;
        dy = -1;
    } else {
        const char* way =
            std::abs(dx) >= std::abs(dy) ? (dx < 0 ? "left" : "right") : (dy < 0 ? "up" : "down");
        words = std::string("The stall: look ") + way;
    }
    hint->text = words;
    const float halfW = std::max(0.0f, safe.w * 0.5f - kHintMargin - hint->rect.w * 0.5f);
    const float halfH = std::max(0.0f, safe.h * 0.5f - kHintMargin - hint->rect.h * 0.5f);
    const float scale = std::min(std::abs(dx) > 1e-6f ? halfW / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? halfH / std::abs(dy) : 1e9f);
    const float cx = midX + std::clamp(dx * scale, -halfW, halfW);
    const float cy = midY + std::clamp(dy * scale, -halfH, halfH);
    // Towards the stall, at the edge; moved within the safe area, nearest first, until
    // nothing a finger presses (nor the card over the stall) lies under it.
    std::vector<ty::ui::Rect> taken = use.controls;
    taken.insert(taken.end(), use.panels.begin(), use.panels.end());
    ty::ui::Rect best{cx - hint->rect.w * 0.5f, cy - hint->rect.h * 0.5f, hint->rect.w,
                      hint->rect.h};
    const ty::ui::Rect wanted = best;
    float bestDistance = -1;
    constexpr float kStep = 40;
    for (float y = safe.y + kHintMargin; y + hint->rect.h <= safe.y + safe.h - kHintMargin;
         y += kStep) {
        for (float x = safe.x + kHintMargin; x + hint->rect.w <= safe.x + safe.w - kHintMargin;
             x += kStep) {
            const ty::ui::Rect r{x, y, hint->rect.w, hint->rect.h};
            if (!ClearOf(r, taken)) continue;
            const float d = std::abs(x - wanted.x) + std::abs(y - wanted.y);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = r;
            }
        }
    }
    if (ClearOf(wanted, taken)) best = wanted;
    hint->rect.x = best.x;
    hint->rect.y = best.y;
}

}  // namespace Orvane::Toppleyard
