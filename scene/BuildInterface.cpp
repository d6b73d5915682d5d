// The screen interface: the main panels and their controls, named as the
// control paths name them, laid out on the 1080 x 1920 portrait screen.

#include "ar/UIAdjustScene.h"
#include "ar/UIScenePlacer.h"
#include "model/Domino.h"
#include "scene/Scene.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/BetterToggleGroup.h"
#include "tools/UISegmentMenu.h"
#include "tools/UISegmentMenuItem.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;
using ty::ui::Style;

const Rgba kBarColour{0.08f, 0.09f, 0.12f, 0.78f};
const Rgba kCardColour{0.10f, 0.11f, 0.15f, 0.88f};

struct SegmentEntry {
    ToolMode mode;
    const char* label;
    const char* icon;
};

constexpr SegmentEntry kSegments[] = {
    {ToolMode::STRAIGHT, "Straight", "straight"},
    {ToolMode::CURVELEFTSMALL, "Left S", "curve-left-small"},
    {ToolMode::CURVERIGHTSMALL, "Right S", "curve-right-small"},
    {ToolMode::CURVELEFTMEDIUM, "Left M", "curve-left-medium"},
    {ToolMode::CURVERIGHTMEDIUM, "Right M", "curve-right-medium"},
    {ToolMode::CURVELEFTLARGE, "Left L", "curve-left-large"},
    {ToolMode::CURVERIGHTLARGE, "Right L", "curve-right-large"},
    {ToolMode::LINESMOOTH, "Line", "line"},
    {ToolMode::CURVECUSTOM, "Curve", "curve-custom"},
    {ToolMode::DIAMOND, "Diamond", "diamond"},
};

void BuildNotificationTemplates(ty::ui::UiRoot& root) {
    auto card = [](ty::Object& o) {
        auto* n = o.GetComponent<ty::ui::Notification>();
        n->rect = {90, 700, 900, 480};
        n->style = Style::Card;
        n->background = kCardColour;
    };
    root.RegisterTemplate("UINotification_2Button", card);
    root.RegisterTemplate("UINotification_FileExists", card);
}

}  // namespace

void BuildInterface(ty::World& world, SceneContent& content) {
    ty::Object* uiObject = world.CreateObject("UI");
    content.uiRoot = uiObject;
    auto* uiRoot = uiObject->AddComponent<ty::ui::UiRoot>();
    BuildNotificationTemplates(*uiRoot);
    auto* ui = uiObject->AddComponent<UIController>();

    // Top bar.
    ui->topBar = Panel(uiObject, "topBar", {0, 0, 1080, 170}, Style::Bar, kBarColour);
    {
        ty::Object* bar = &ui->topBar->object();
        const struct {
            const char* name;
            const char* label;
            const char* icon;
        } buttons[] = {{"undoBtn", "Undo", "undo"},
                       {"redoBtn", "Redo", "redo"},
                       {"saveBtn", "Save", "save"},
                       {"loadBtn", "Open", "open"},
                       {"newBtn", "New", "new"},
                       {"moveSceneBtn", "Move", "move"},
                       {"adjustSceneBtn", "Adjust", "adjust"}};
        float x = 12;
        for (const auto& b : buttons) {
            Button(bar, b.name, b.label, {x, 40, 122, 110}, Style::Pill, b.icon);
            x += 132;
        }
        Toggle(bar, "settingsBtn", "Settings", {x, 40, 122, 110}, nullptr, "settings");
    }

    // Scanning hint.
    ui->scanning = Panel(uiObject, "scanning", {90, 760, 900, 330}, Style::Card, kCardColour);
    Label(&ui->scanning->object(), "hint", "Move your phone to find the floor", {0, 70, 900, 80},
          46);
    Label(&ui->scanning->object(), "subhint", "Point the camera at the floor and move slowly",
          {0, 170, 900, 60}, 32, {0.8f, 0.85f, 0.9f, 1});

    // The statistics and the play-mode buttons. The statistics are a compact card at
    // the top left, under the top bar, beside the speed card.
    ui->playback = Panel(uiObject, "playback", {0, 180, 1080, 130});
    {
        ty::Object* pb = &ui->playback->object();
        auto* stats = Panel(pb, "stats", {20, 8, 570, 108}, Style::Card, kCardColour);
        Label(&stats->object(), "count", "0", {0, 6, 190, 60}, 46);
        Label(&stats->object(), "toppled", "0", {190, 6, 190, 60}, 46);
        Label(&stats->object(), "percent", "0%", {380, 6, 190, 60}, 46);
        Label(&stats->object(), "countCaption", "dominoes", {0, 64, 190, 34}, 26,
              {0.75f, 0.8f, 0.85f, 1});
        Label(&stats->object(), "toppledCaption", "toppled", {190, 64, 190, 34}, 26,
              {0.75f, 0.8f, 0.85f, 1});
        Label(&stats->object(), "percentCaption", "fallen", {380, 64, 190, 34}, 26,
              {0.75f, 0.8f, 0.85f, 1});
        auto* playMode = Panel(pb, "playModeUI", {0, 1520, 1080, 200}, Style::Bar, kBarColour);
        ty::Object* pm = &playMode->object();
        Button(pm, "back", "Back", {40, 45, 230, 120}, Style::Pill, "back");
        Button(pm, "pause", "Pause", {300, 45, 230, 120}, Style::Pill, "pause");
        Button(pm, "stop", "Stop", {560, 45, 230, 120}, Style::Pill, "stop");
        Button(pm, "reset", "Rewind", {820, 45, 230, 120}, Style::Pill, "rewind");
    }

    // The play button, bottom right. It belongs to the main interface and comes and
    // goes with the top bar: there is nothing to play before the board is placed,
    // nor while it is being moved.
    ui->playbtn = Panel(uiObject, "playbtn", {850, 1690, 200, 200});
    {
        auto* playBtnUI = Panel(&ui->playbtn->object(), "playBtnUI", {0, 0, 200, 200});
        Button(&playBtnUI->object(), "play", "Play", {10, 10, 180, 180}, Style::Round, "play");
        ty::ui::Panel* playbtn = ui->playbtn;
        playbtn->Hide(true);
        ui->topBar->onShow.Subscribe([playbtn](bool instant) { playbtn->Show(instant); });
        ui->topBar->onHide.Subscribe([playbtn](bool instant) { playbtn->Hide(instant); });
    }

    // The time-scale slider: a compact card at the top right, clear of the track and of
    // the menus and tool buttons that open at the bottom.
    ui->timescale = Panel(uiObject, "timescale", {610, 188, 450, 108}, Style::Card, kCardColour);
    Label(&ui->timescale->object(), "caption", "Speed", {12, 19, 120, 70}, 32);
    auto* slider = Slider(&ui->timescale->object(), "slider", {136, 29, 296, 50}, kTimeScaleMin,
                          kTimeScaleMax, kTimeScaleStart);
    {
        SceneController* hub = content.controller;
        slider->onValueChanged.Subscribe([hub](float v) { hub->SetTimeScale(v); });
    }

    // The add-domino button opens the segment menu.
    ui->addDominoBtn = Panel(uiObject, "addDominoBtn", {440, 1690, 200, 200});
    auto* addButton =
        Button(&ui->addDominoBtn->object(), "open", "+", {10, 10, 180, 180}, Style::Round, "add");

    // The segment menu: one toggle per tool.
    ui->segments = Panel(uiObject, "segments", {20, 1150, 1040, 330}, Style::Card, kCardColour);
    {
        ty::Object* seg = &ui->segments->object();
        // Every toggle may be off: the menu turns them all off when the tool ends.
        auto* group = seg->AddComponent<BetterToggleGroup>();
        group->allowSwitchOff = true;
        auto* menu = seg->AddComponent<UISegmentMenu>();
        menu->segmentToggleGroup = group;
        int i = 0;
        for (const auto& s : kSegments) {
            const float x = 14 + static_cast<float>(i % 5) * 204;
            const float y = 14 + static_cast<float>(i / 5) * 156;
            auto* toggle = Toggle(seg, std::string(ToolModeName(s.mode)), s.label, {x, y, 196, 146},
                                  group, s.icon);
            toggle->object().AddComponent<UISegmentMenuItem>()->toolMode = s.mode;
            ++i;
        }
    }
    {
        ty::ui::Panel* segments = ui->segments;
        addButton->onClick.Subscribe([segments]() {
            if (segments->shown()) {
                segments->Hide(false);
            } else {
                segments->Show(false);
            }
        });
    }

    // The colour panel: flow, random and one swatch per palette colour.
    ui->colors = Panel(uiObject, "colors", {20, 1010, 1040, 130}, Style::Card, kCardColour);
    Button(&ui->colors->object(), "flow", "Flow", {14, 15, 150, 100}, Style::Pill, "flow");
    Button(&ui->colors->object(), "random", "Random", {172, 15, 150, 100}, Style::Pill, "random");
    Panel(&ui->colors->object(), "swatch", {334, 15, 700, 100});

    // The scene placer: place (and cancel for moves from the top bar).
    auto* placeScene = Panel(uiObject, "placeScene", {0, 1560, 1080, 360}, Style::Bar, kBarColour);
    {
        ty::Object* ps = &placeScene->object();
        Label(ps, "hint", "Aim at the floor where the board should go", {0, 20, 1080, 60}, 34);
        auto* placeBtn =
            Button(ps, "placeSceneBtn", "Place board", {330, 110, 420, 150}, Style::Pill, "place");
        auto* cancelBtn =
            Button(ps, "cancelPlaceSceneBtn", "Cancel", {60, 125, 230, 120}, Style::Pill, "cancel");
        auto* placer = ps->AddComponent<UIScenePlacer>();
        placer->placeSceneUI = placeScene;
        placer->placeSceneBtn = placeBtn;
        placer->cancelPlaceSceneBtn = cancelBtn;
    }

    // The adjust screen: hold anywhere and aim the phone to slide the board.
    content.adjustScreen = {
        "adjust", [](ty::Object& root) {
            auto* panel = root.AddComponent<ty::ui::Panel>();
            panel->rect = {0, 0, 1080, 1920};
            auto* screen = Button(&root, "screen", "", {0, 0, 1080, 1920}, Style::Invisible);
            Label(&root, "hint", "Hold and aim to slide the board", {0, 220, 1080, 70}, 40);
            auto* done = Button(&root, "done", "Done", {390, 1700, 300, 130}, Style::Pill, "done");
            auto* adjust = root.AddComponent<UIAdjustScene>();
            adjust->screen = screen;
            adjust->done = done;
        }};
    content.controller->adjustment = &content.adjustScreen;

    // The settings menu (its controls come with the preferences).
    // Opens below the statistics and speed cards, so they do not show through it.
    Panel(uiObject, "settingsMenu", {140, 320, 800, 760}, Style::Card, kCardColour)->Hide(true);
}

}  // namespace Orvane::Toppleyard
