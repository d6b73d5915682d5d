#pragma once
// "Will it fall?": works out ahead of play whether the board's track falls all
// the way, on a copy of its physics (ChainSimulation) that runs beside the
// game, on a thread or a few steps a frame, while the player keeps building.
// A progress ring shows while it runs; then the verdict in plain words, and,
// when the chain stops, a marker on the first domino that stays standing and
// a hint at the screen's edge that points there while it is out of view. Any
// change of the track's dominoes (an edit, undo, redo, open, new) cancels a
// running check and takes a verdict down.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BuildWarnings.h"
#include "model/Domino.h"
#include "platform/BackgroundWork.h"
#include "platform/Component.h"
#include "platform/ui/Ui.h"
#include "playback/ChainSimulation.h"

namespace Orvane::Toppleyard {

class SceneController;

class FallCheck : public ty::Component {
public:
    // ---- set in the scene ----
    ty::ui::Button* button = nullptr;      // starts the check (again)
    ty::ui::ProgressRing* ring = nullptr;  // shown while the check runs
    ty::ui::Label* verdict = nullptr;      // the verdict, empty before the first
    // An arrow on the floor (its +z, `markerLength` long) put beside the
    // stall, pointing at it across the track; inactive otherwise.
    ty::Object* stallMarker = nullptr;
    float markerLength = 0.07f;
    ty::ui::Label* hint = nullptr;  // points at the stall while it is out of view
    ChainLimits limits;
    // Where the copy runs; the headless game steps it in frame slices so
    // that runs are the same every time.
    ty::WorkMode workMode = ty::DefaultWorkMode();
    int stepsPerFrame = 16;  // steps per frame in frame slices: 4x real time at 60 fps

    // Starts a check of the board as it stands, cancelling one that runs.
    void StartCheck();
    // Cancels a running check and takes the verdict and the marker down.
    void Cancel();

    bool running() const { return runner_ && runner_->running(); }
    // The last verdict, while the track is as it was checked.
    const std::optional<ChainResult>& result() const { return result_; }
    // Dominoes that fall in the last verdict (0 without one).
    int32_t fallen() const { return result_ ? result_->toppled : 0; }
    // The first domino that stays standing in the last verdict, if any.
    std::optional<int32_t> stall() const;
    // The verdict in words.
    static std::string VerdictText(const ChainResult& r);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Finish(const ChainResult& r);
    void ShowRunning(bool on);
    // The verdict card shows only with a text.
    void SetVerdict(const std::string& text);
    // The first standing domino's pose on the board as it stands now.
    std::optional<ty::Pose> StallPose() const;
    void PlaceMarks();
    void PlaceHint(Vec3 stall);
    bool TrackChanged() const;

    SceneController* controller = nullptr;
    std::unique_ptr<ty::WorkRunner> runner_;
    std::optional<ChainResult> result_;
    std::vector<Domino> checked_;  // the records the running or last check was made of
    BuildWarnings warnings_;       // of the track checked, found as the check starts
};

}  // namespace Orvane::Toppleyard
