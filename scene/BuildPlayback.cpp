// The playback controls and the statistics, on the controls the interface made.

#include "playback/DisplayStats.h"
#include "playback/ToppleWatch.h"
#include "playback/UIPlaybackControls.h"
#include "scene/Scene.h"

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

    auto* stats = holder->AddComponent<DisplayStats>();
    stats->dominoCountText = controls.count;
    stats->toppledCountText = controls.toppled;
    stats->toppledPercentText = controls.percent;
    stats->toppledPercentNormal = {1, 1, 1, 1};
    // A whole chain down: gold.
    stats->toppledPercent100 = {1.0f, 0.78f, 0.16f, 1};
}

}  // namespace Orvane::Toppleyard
