// The playback controls, the statistics and the "will it fall?" check, on the
// controls the interface made.

#include "platform/Render.h"
#include "playback/DisplayStats.h"
#include "playback/FallCheck.h"
#include "playback/InstantReplay.h"
#include "playback/ToppleWatch.h"
#include "playback/UIPlaybackControls.h"
#include "scene/Scene.h"
#include "stage/GameMeshes.h"

namespace Orvane::Toppleyard {

void BuildPlayback(ty::World& world, SceneContent& content, const PlaybackControls& controls) {
    ty::Object* holder = world.CreateObject("Playback");
    auto* playback = holder->AddComponent<UIPlaybackControls>();
    playback->playModeUI = controls.playModeUI;
    playback->back = controls.back;
    playback->pause = controls.pause;
    playback->stop = controls.stop;
    playback->reset = controls.reset;
    playback->playBtnUI = controls.playBtnUI;
    playback->play = controls.play;
    // Any tap on the room may land on a domino.
    playback->screenTap = &content.screenTap;
    holder->AddComponent<ToppleWatch>();

    auto* replay = holder->AddComponent<InstantReplay>();
    replay->replayButton = controls.replay;
    replay->replayBar = controls.replayBar;
    replay->scrub = controls.replayScrub;
    replay->follow = controls.replayFollow;
    // On a real floor the phone is the camera.
    replay->followAvailable = content.simulatedAr != nullptr;
    content.replay = replay;

    auto* stats = holder->AddComponent<DisplayStats>();
    stats->dominoCountText = controls.count;
    stats->toppledCountText = controls.toppled;
    stats->toppledPercentText = controls.percent;
    stats->toppledPercentNormal = {1, 1, 1, 1};
    // A whole chain down: gold.
    stats->toppledPercent100 = {1.0f, 0.78f, 0.16f, 1};

    auto* check = holder->AddComponent<FallCheck>();
    check->button = controls.check;
    check->ring = controls.checkRing;
    check->verdict = controls.checkVerdict;
    check->hint = controls.checkHint;
    // The stall marker: a red arrow on the board (so that it moves with it),
    // as long as the check expects.
    check->stallMarker = world.CreateObject("StallMarker", content.board);
    auto* mark = check->stallMarker->AddComponent<ty::MeshRenderer>();
    mark->mesh = ToMeshKind(GameMesh::Arrow);
    mark->material.color = {0.95f, 0.18f, 0.14f, 1};
    constexpr float kArrowUnit = 0.12f;  // the front end's arrow at size 1
    mark->size = {1, 1, check->markerLength / kArrowUnit};
}

}  // namespace Orvane::Toppleyard
