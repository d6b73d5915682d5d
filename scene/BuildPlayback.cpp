// The playback controls and the statistics, on the panels the interface made.

#include "playback/DisplayStats.h"
#include "playback/UIPlaybackControls.h"
#include "scene/Scene.h"
#include "stage/UIController.h"

namespace Orvane::Toppleyard {

namespace {

template <typename T>
T* Find(ty::Object* under, const std::string& name) {
    if (!under) return nullptr;
    ty::Object* o = under->FindDescendant(name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void BuildPlayback(ty::World& world, SceneContent& content) {
    ty::Object* ui = content.uiRoot;
    ty::Object* playback = ui ? ui->FindDescendant("playback") : nullptr;
    ty::Object* playbtn = ui ? ui->FindDescendant("playbtn") : nullptr;

    ty::Object* holder = world.CreateObject("Playback");
    auto* controls = holder->AddComponent<UIPlaybackControls>();
    ty::Object* playMode = playback ? playback->FindDescendant("playModeUI") : nullptr;
    controls->playModeUI = playMode ? playMode->GetComponent<ty::ui::Panel>() : nullptr;
    controls->back = Find<ty::ui::Button>(playMode, "back");
    controls->pause = Find<ty::ui::Button>(playMode, "pause");
    controls->stop = Find<ty::ui::Button>(playMode, "stop");
    controls->reset = Find<ty::ui::Button>(playMode, "reset");
    ty::Object* playBtnUI = playbtn ? playbtn->FindDescendant("playBtnUI") : nullptr;
    controls->playBtnUI = playBtnUI ? playBtnUI->GetComponent<ty::ui::Panel>() : nullptr;
    controls->play = Find<ty::ui::Button>(playBtnUI, "play");
    // Any tap on the room may land on a domino.
    controls->screenTap = &content.screenTap;

    auto* stats = holder->AddComponent<DisplayStats>();
    stats->dominoCountText = Find<ty::ui::Label>(playback, "count");
    stats->toppledCountText = Find<ty::ui::Label>(playback, "toppled");
    stats->toppledPercentText = Find<ty::ui::Label>(playback, "percent");
    stats->toppledPercentNormal = {1, 1, 1, 1};
    // A whole chain down: gold.
    stats->toppledPercent100 = {1.0f, 0.78f, 0.16f, 1};
}

}  // namespace Orvane::Toppleyard
