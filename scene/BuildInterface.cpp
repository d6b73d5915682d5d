// The screen interface: the main panels and their controls, named as the
// control paths name them, laid out on the 1080 x 1920 portrait screen. One
// function per panel, called in the order the panels are drawn (later over
// earlier); the controls other parts of the scene wire are handed on as made.

#include "ar/UIAdjustScene.h"
#include "ar/UIScenePlacer.h"
#include "model/Domino.h"
#include "scene/Scene.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/BetterToggleGroup.h"
#include "tools/UIBuildWarning.h"
#include "tools/UIFirstSteps.h"
#include "tools/UISegmentMenu.h"
#include "tools/UISegmentMenuItem.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;
using ty::ui::Icon;
using ty::ui::Style;

const Rgba kBarColor{0.08f, 0.09f, 0.12f, 0.78f};
const Rgba kCardColor{0.10f, 0.11f, 0.15f, 0.88f};
const Rgba kCaptionColor{0.75f, 0.8f, 0.85f, 1};
const Rgba kRingColor{1.00f, 0.55f, 0.16f, 1};  // the accent of the main actions
const Rgba kHintColor{0.78f, 0.16f, 0.14f, 0.92f};

struct SegmentEntry {
    ToolMode mode;
    const char* label;
    Icon icon;
};

constexpr SegmentEntry kSegments[] = {
    {ToolMode::STRAIGHT, "Straight", Icon::Straight},
    {ToolMode::CURVELEFTSMALL, "Sharp left", Icon::CurveLeftSmall},
    {ToolMode::CURVERIGHTSMALL, "Sharp right", Icon::CurveRightSmall},
    {ToolMode::CURVELEFTMEDIUM, "Left turn", Icon::CurveLeftMedium},
    {ToolMode::CURVERIGHTMEDIUM, "Right turn", Icon::CurveRightMedium},
    {ToolMode::CURVELEFTLARGE, "Wide left", Icon::CurveLeftLarge},
    {ToolMode::CURVERIGHTLARGE, "Wide right", Icon::CurveRightLarge},
    {ToolMode::LINESMOOTH, "Line", Icon::Line},
    {ToolMode::CURVECUSTOM, "Curve", Icon::CurveCustom},
    {ToolMode::DIAMOND, "Diamond", Icon::Diamond},
};

void BuildNotificationTemplates(ty::ui::UiRoot& root) {
    auto card = [](ty::Object& o) {
        auto* n = o.GetComponent<ty::ui::Notification>();
        n->rect = {90, 700, 900, 480};
        n->style = Style::Card;
        n->background = kCardColor;
    };
    root.RegisterTemplate("UINotification_2Button", card);
    root.RegisterTemplate("UINotification_FileExists", card);
}

// Undo, redo, save, open, new, move and adjust, then the settings toggle.
ty::ui::Panel* BuildTopBarPanel(ty::Object* ui, TopBarControls& controls) {
    auto* panel = Panel(ui, "topBar", {0, 0, 1080, 170}, Style::Bar, kBarColor);
    ty::Object* bar = &panel->object();
    struct Entry {
        ty::ui::Button* TopBarControls::*button;
        const char* name;
        const char* label;
        Icon icon;
    };
    const Entry buttons[] = {
        {&TopBarControls::undoBtn, "undoBtn", "Undo", Icon::Undo},
        {&TopBarControls::redoBtn, "redoBtn", "Redo", Icon::Redo},
        {&TopBarControls::saveBtn, "saveBtn", "Save", Icon::Save},
        {&TopBarControls::loadBtn, "loadBtn", "Open", Icon::Open},
        {&TopBarControls::newBtn, "newBtn", "New", Icon::New},
        {&TopBarControls::moveSceneBtn, "moveSceneBtn", "Move", Icon::Move},
        {&TopBarControls::adjustSceneBtn, "adjustSceneBtn", "Adjust", Icon::Adjust}};
    float x = 12;
    for (const auto& b : buttons) {
        controls.*b.button = Button(bar, b.name, b.label, {x, 40, 122, 110}, Style::Pill, b.icon);
        x += 132;
    }
    controls.settingsBtn =
        Toggle(bar, "settingsBtn", "Settings", {x, 40, 122, 110}, nullptr, Icon::Settings);
    controls.panel = panel;
    return panel;
}

// The hint shown while the floor is being looked for.
ty::ui::Panel* BuildScanningPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "scanning", {90, 760, 900, 330}, Style::Card, kCardColor);
    Label(&panel->object(), "hint", "Move your phone to find the floor", {0, 70, 900, 80}, 46);
    Label(&panel->object(), "subhint", "Point the camera at the floor and move slowly",
          {0, 170, 900, 60}, 32, {0.8f, 0.85f, 0.9f, 1});
    return panel;
}

// The statistics and the play-mode buttons. The statistics are a compact card
// at the top left, under the top bar, beside the speed card.
ty::ui::Panel* BuildPlaybackPanel(ty::Object* ui, PlaybackControls& controls) {
    auto* panel = Panel(ui, "playback", {0, 180, 1080, 130});
    ty::Object* pb = &panel->object();
    auto* stats = Panel(pb, "stats", {20, 8, 570, 108}, Style::Card, kCardColor);
    ty::Object* s = &stats->object();
    controls.count = Label(s, "count", "0", {0, 6, 190, 60}, 46);
    controls.toppled = Label(s, "toppled", "0", {190, 6, 190, 60}, 46);
    controls.percent = Label(s, "percent", "0%", {380, 6, 190, 60}, 46);
    Label(s, "countCaption", "dominoes", {0, 64, 190, 34}, 26, kCaptionColor);
    Label(s, "toppledCaption", "toppled", {190, 64, 190, 34}, 26, kCaptionColor);
    Label(s, "percentCaption", "fallen", {380, 64, 190, 34}, 26, kCaptionColor);
    controls.playModeUI = Panel(pb, "playModeUI", {0, 1520, 1080, 200}, Style::Bar, kBarColor);
    ty::Object* pm = &controls.playModeUI->object();
    controls.back = Button(pm, "back", "Back", {40, 45, 230, 120}, Style::Pill, Icon::Back);
    controls.pause = Button(pm, "pause", "Pause", {300, 45, 230, 120}, Style::Pill, Icon::Pause);
    controls.stop = Button(pm, "stop", "Stop", {560, 45, 230, 120}, Style::Pill, Icon::Stop);
    controls.reset = Button(pm, "reset", "Rewind", {820, 45, 230, 120}, Style::Pill, Icon::Rewind);
    return panel;
}

// The play button, bottom right, and left of it "will it fall?" with the ring
// that shows its progress. They belong to the main interface and come and go
// with the top bar: there is nothing to play before the board is placed, nor
// while it is being moved. The check's verdict goes with them, in a card
// under the top bar, clear of the menus and tool buttons that open at the
// bottom.
ty::ui::Panel* BuildPlayButtonPanel(ty::Object* ui, ty::ui::Panel& topBar,
                                    PlaybackControls& controls) {
    auto* panel = Panel(ui, "playbtn", {630, 1690, 420, 200});
    controls.playBtnUI = Panel(&panel->object(), "playBtnUI", {0, 0, 420, 200});
    ty::Object* pbu = &controls.playBtnUI->object();
    controls.check = Button(pbu, "check", "Will it fall?", {25, 35, 130, 130}, Style::Round);
    controls.checkRing = Ring(pbu, "checkRing", {5, 15, 170, 170}, kRingColor);
    controls.play = Button(pbu, "play", "Play", {230, 10, 180, 180}, Style::Round, Icon::Play);
    controls.play->primary = true;
    controls.checkVerdict = Label(pbu, "checkVerdict", "", {20 - 630, 310 - 1690, 1040, 96}, 40);
    controls.checkVerdict->style = Style::Card;
    controls.checkVerdict->background = kCardColor;
    // Placed by the check at the screen's edge, towards the stall.
    controls.checkHint = Label(ui, "checkHint", "", {0, 0, 420, 80}, 34);
    controls.checkHint->style = Style::Pill;
    controls.checkHint->background = kHintColor;
    panel->Hide(true);
    topBar.onShow.Subscribe([panel](bool instant) { panel->Show(instant); });
    topBar.onHide.Subscribe([panel](bool instant) { panel->Hide(instant); });
    return panel;
}

// The time-scale slider: a compact card at the top right, clear of the track
// and of the menus and tool buttons that open at the bottom.
ty::ui::Panel* BuildTimeScalePanel(ty::Object* ui, SceneController* hub) {
    auto* panel = Panel(ui, "timescale", {610, 188, 450, 108}, Style::Card, kCardColor);
    Label(&panel->object(), "caption", "Speed", {12, 19, 120, 70}, 32);
    auto* slider = Slider(&panel->object(), "slider", {136, 29, 296, 50}, kTimeScaleMin,
                          kTimeScaleMax, kTimeScaleStart);
    slider->onValueChanged.Subscribe([hub](float v) { hub->SetTimeScale(v); });
    return panel;
}

// The add-domino button; it opens and closes the segment menu.
ty::ui::Panel* BuildAddDominoPanel(ty::Object* ui, ty::ui::Button*& open) {
    auto* panel = Panel(ui, "addDominoBtn", {440, 1690, 200, 200});
    open = Button(&panel->object(), "open", "+", {10, 10, 180, 180}, Style::Round, Icon::Add);
    open->primary = true;
    return panel;
}

// The segment menu: one toggle per tool, any of which may be off (the menu
// turns them all off when the tool ends).
ty::ui::Panel* BuildSegmentsPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "segments", {20, 1150, 1040, 330}, Style::Card, kCardColor);
    ty::Object* seg = &panel->object();
    auto* group = seg->AddComponent<BetterToggleGroup>();
    group->allowSwitchOff = true;
    auto* menu = seg->AddComponent<UISegmentMenu>();
    menu->segmentToggleGroup = group;
    int i = 0;
    for (const auto& s : kSegments) {
        const int column = i % 5, row = i / 5;
        const float x = 14 + static_cast<float>(column) * 204;
        const float y = 14 + static_cast<float>(row) * 156;
        auto* toggle = Toggle(seg, std::string(ToolModeName(s.mode)), s.label, {x, y, 196, 146},
                              group, s.icon);
        toggle->object().AddComponent<UISegmentMenuItem>()->toolMode = s.mode;
        ++i;
    }
    return panel;
}

// What the open tool's run would do wrong, in a line above the colour panel, over the
// room where the preview shows the dominoes it names in red.
void BuildBuildWarningPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "buildWarning", {20, 900, 1040, 96}, Style::Card, kHintColor);
    auto* warning = panel->object().AddComponent<UIBuildWarning>();
    warning->panel = panel;
    warning->line = Label(&panel->object(), "line", "", {16, 8, 1008, 80}, 34);
}

// The first-time hints: above the + button, and under the top bar while a tool is open
// (clear of the tool's controls at the bottom).
void BuildFirstStepsPanels(ty::Object* ui) {
    ty::Object* holder = ui->world().CreateObject("firstSteps", ui);
    auto* steps = holder->AddComponent<UIFirstSteps>();
    auto hint = [&](const char* name, const char* text, ty::ui::Rect rect) {
        auto* panel = Panel(ui, name, rect, Style::Pill, kRingColor);
        Label(&panel->object(), "line", text, {10, 6, rect.w - 20, rect.h - 12}, 36,
              {0.08f, 0.08f, 0.1f, 1});
        return panel;
    };
    steps->addPanel = hint("addHint", UIFirstSteps::kAddHint, {250, 1580, 580, 96});
    steps->aimPanel = hint("aimHint", UIFirstSteps::kAimHint, {190, 440, 700, 96});
}

// The colour panel: flow, random and the row that gets one swatch per
// palette colour.
ty::ui::Panel* BuildColorsPanel(ty::Object* ui, ColorControls& controls) {
    auto* panel = Panel(ui, "colors", {20, 1010, 1040, 130}, Style::Card, kCardColor);
    ty::Object* c = &panel->object();
    controls.flow = Button(c, "flow", "Flow", {14, 15, 150, 100}, Style::Pill, Icon::Flow);
    controls.random = Button(c, "random", "Random", {172, 15, 150, 100}, Style::Pill, Icon::Random);
    controls.swatches = &Panel(c, "swatch", {334, 15, 700, 100})->object();
    controls.panel = panel;
    return panel;
}

// The scene placer: place (and cancel for moves from the top bar).
ty::ui::Panel* BuildPlaceScenePanel(ty::Object* ui) {
    auto* panel = Panel(ui, "placeScene", {0, 1560, 1080, 360}, Style::Bar, kBarColor);
    ty::Object* ps = &panel->object();
    Label(ps, "hint", "Aim at the floor where the board should go", {0, 20, 1080, 60}, 34);
    auto* placeBtn =
        Button(ps, "placeSceneBtn", "Place board", {330, 110, 420, 150}, Style::Pill, Icon::Place);
    placeBtn->primary = true;
    auto* cancelBtn =
        Button(ps, "cancelPlaceSceneBtn", "Cancel", {60, 125, 230, 120}, Style::Pill, Icon::Cancel);
    auto* placer = ps->AddComponent<UIScenePlacer>();
    placer->placeSceneUI = panel;
    placer->placeSceneBtn = placeBtn;
    placer->cancelPlaceSceneBtn = cancelBtn;
    return panel;
}

// The adjust screen's template: hold anywhere and aim the phone to slide the board.
void BuildAdjustScreen(ty::Object& root) {
    auto* panel = root.AddComponent<ty::ui::Panel>();
    panel->rect = {0, 0, 1080, 1920};
    auto* screen = Button(&root, "screen", "", {0, 0, 1080, 1920}, Style::Invisible);
    Label(&root, "hint", "Hold and aim to slide the board", {0, 220, 1080, 70}, 40);
    auto* done = Button(&root, "done", "Done", {390, 1700, 300, 130}, Style::Pill, Icon::Done);
    auto* adjust = root.AddComponent<UIAdjustScene>();
    adjust->screen = screen;
    adjust->done = done;
}

// The settings menu, empty: its controls come with the preferences. It opens
// below the statistics and speed cards, so they do not show through it.
ty::ui::Panel* BuildSettingsMenuPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "settingsMenu", {140, 320, 800, 1020}, Style::Card, kCardColor);
    panel->Hide(true);
    return panel;
}

}  // namespace

InterfaceControls BuildInterface(ty::World& world, SceneContent& content) {
    ty::Object* uiObject = world.CreateObject("UI");
    content.uiRoot = uiObject;
    auto* uiRoot = uiObject->AddComponent<ty::ui::UiRoot>();
    BuildNotificationTemplates(*uiRoot);
    auto* ui = uiObject->AddComponent<UIController>();

    InterfaceControls controls;
    ui->topBar = BuildTopBarPanel(uiObject, controls.topBar);
    ui->scanning = BuildScanningPanel(uiObject);
    ui->playback = BuildPlaybackPanel(uiObject, controls.playback);
    ui->playbtn = BuildPlayButtonPanel(uiObject, *ui->topBar, controls.playback);
    ui->timescale = BuildTimeScalePanel(uiObject, content.controller);
    ty::ui::Button* addButton = nullptr;
    ui->addDominoBtn = BuildAddDominoPanel(uiObject, addButton);
    ui->segments = BuildSegmentsPanel(uiObject);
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
    ui->colors = BuildColorsPanel(uiObject, controls.colors);
    BuildBuildWarningPanel(uiObject);
    BuildFirstStepsPanels(uiObject);
    BuildPlaceScenePanel(uiObject);
    content.adjustScreen = {"adjust", BuildAdjustScreen};
    content.controller->adjustment = &content.adjustScreen;
    controls.settingsMenu = BuildSettingsMenuPanel(uiObject);
    return controls;
}

}  // namespace Orvane::Toppleyard
