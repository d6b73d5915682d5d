// The screen interface: the main panels and their controls, named as the
// control paths name them, each placed on the screen by its layout (the boxes of
// scene/InterfaceLayout.h, taken again whenever the screen changes). One function per
// panel, called in the order the panels are drawn (later over earlier); the controls
// other parts of the scene wire are handed on as made.

#include "ar/UIAdjustScene.h"
#include "ar/UIScenePlacer.h"
#include "colour/UIColorSwatches.h"
#include "model/Domino.h"
#include "scene/InterfaceLayout.h"
#include "scene/Scene.h"
#include "stage/GameIcons.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/BetterToggleGroup.h"
#include "tools/ToolTable.h"
#include "tools/UIBuildWarning.h"
#include "tools/UIFirstSteps.h"
#include "tools/UISegmentMenu.h"
#include "tools/UISegmentMenuItem.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;
using ty::ui::Style;

const Rgba kBarColor{0.08f, 0.09f, 0.12f, 0.78f};
const Rgba kCardColor{0.10f, 0.11f, 0.15f, 0.88f};
const Rgba kCaptionColor{0.75f, 0.8f, 0.85f, 1};
const Rgba kRingColor{1.00f, 0.55f, 0.16f, 1};  // the accent of the main actions
const Rgba kHintColor{0.78f, 0.16f, 0.14f, 0.92f};

void BuildNotificationTemplates(ty::ui::UiRoot& root) {
    auto card = [](ty::Object& o) {
        auto* n = o.GetComponent<ty::ui::Notification>();
        n->rect = {0, 0, 900, 480};
        n->style = Style::Card;
        n->background = kCardColor;
        CenterOnScreen(o, *n);
    };
    root.RegisterTemplate("UINotification_2Button", card);
    root.RegisterTemplate("UINotification_FileExists", card);
}

// Undo, redo, save, open, new, move and adjust, then the settings toggle.
ty::ui::Panel* BuildTopBarPanel(ty::Object* ui, TopBarControls& controls) {
    auto* panel = Panel(ui, "topBar", {}, Style::Bar, kBarColor);
    ty::Object* bar = &panel->object();
    struct Entry {
        ty::ui::Button* TopBarControls::*button;
        const char* name;
        const char* label;
        ty::ui::Icon icon;
    };
    const Entry buttons[] = {
        {&TopBarControls::undoBtn, "undoBtn", "Undo", ToIcon(GameIcon::Undo)},
        {&TopBarControls::redoBtn, "redoBtn", "Redo", ToIcon(GameIcon::Redo)},
        {&TopBarControls::saveBtn, "saveBtn", "Save", ToIcon(GameIcon::Save)},
        {&TopBarControls::loadBtn, "loadBtn", "Open", ToIcon(GameIcon::Open)},
        {&TopBarControls::newBtn, "newBtn", "New", ToIcon(GameIcon::New)},
        {&TopBarControls::moveSceneBtn, "moveSceneBtn", "Move", ToIcon(GameIcon::Move)},
        {&TopBarControls::adjustSceneBtn, "adjustSceneBtn", "Adjust", ToIcon(GameIcon::Adjust)}};
    std::vector<ty::ui::Element*> order;
    for (const auto& b : buttons) {
        controls.*b.button = Button(bar, b.name, b.label, {}, Style::Pill, b.icon);
        order.push_back(controls.*b.button);
    }
    controls.settingsBtn =
        Toggle(bar, "settingsBtn", "Settings", {}, nullptr, ToIcon(GameIcon::Settings));
    order.push_back(controls.settingsBtn);
    // In one row, or in two where one does not fit across.
    ArrangeByLayout(*bar, [panel, order](const InterfaceLayout& l) {
        panel->rect = l.topBar;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto column = static_cast<float>(static_cast<int>(i) % l.topBarColumns);
            const auto row = static_cast<float>(static_cast<int>(i) / l.topBarColumns);
            order[i]->rect = {
                l.topBarButtons.x - l.topBar.x +
                    column * (InterfaceLayout::kTopBarButtonWidth + InterfaceLayout::kTopBarGap),
                l.topBarButtons.y - l.topBar.y +
                    row * (ty::ui::kMinTouchSize + InterfaceLayout::kTopBarGap),
                InterfaceLayout::kTopBarButtonWidth, ty::ui::kMinTouchSize};
        }
    });
    controls.panel = panel;
    return panel;
}

// The hint shown while the floor is being looked for.
ty::ui::Panel* BuildScanningPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "scanning", {0, 0, 900, 330}, Style::Card, kCardColor);
    Label(&panel->object(), "hint", "Move your phone to find the floor", {0, 70, 900, 80}, 46);
    Label(&panel->object(), "subhint", "Point the camera at the floor and move slowly",
          {0, 170, 900, 60}, 32, {0.8f, 0.85f, 0.9f, 1});
    CenterOnScreen(panel->object(), *panel);
    return panel;
}

// The statistics and the play-mode buttons. The statistics are a compact card
// beside the speed card, under the top bar (turned, beside it where they fit).
ty::ui::Panel* BuildPlaybackPanel(ty::Object* ui, PlaybackControls& controls) {
    // The panel spans the screen without a look of its own: its parts sit where the
    // layout puts them.
    auto* panel = Panel(ui, "playback", {});
    ty::Object* pb = &panel->object();
    auto* stats = Panel(pb, "stats", {}, Style::Card, kCardColor);
    ty::Object* s = &stats->object();
    controls.count = Label(s, "count", "0", {}, 46);
    controls.toppled = Label(s, "toppled", "0", {}, 46);
    controls.percent = Label(s, "percent", "0%", {}, 46);
    std::vector<ty::ui::Label*> captions = {
        Label(s, "countCaption", "dominoes", {}, 26, kCaptionColor),
        Label(s, "toppledCaption", "toppled", {}, 26, kCaptionColor),
        Label(s, "percentCaption", "fallen", {}, 26, kCaptionColor)};
    std::vector<ty::ui::Label*> counts = {controls.count, controls.toppled, controls.percent};
    controls.playModeUI = Panel(pb, "playModeUI", {}, Style::Bar, kBarColor);
    ty::Object* pm = &controls.playModeUI->object();
    const std::vector<ty::ui::Button*> modeButtons = {
        controls.back = Button(pm, "back", "Back", {}, Style::Pill, ToIcon(GameIcon::Back)),
        controls.pause = Button(pm, "pause", "Pause", {}, Style::Pill, ToIcon(GameIcon::Pause)),
        controls.stop = Button(pm, "stop", "Stop", {}, Style::Pill, ToIcon(GameIcon::Stop)),
        controls.reset = Button(pm, "reset", "Rewind", {}, Style::Pill, ToIcon(GameIcon::Rewind)),
        controls.replay = Button(pm, "replay", "Replay", {}, Style::Pill, ToIcon(GameIcon::Play))};
    ArrangeByLayout(*pb, [panel, stats, counts, captions, bar = controls.playModeUI,
                          modeButtons](const InterfaceLayout& l) {
        panel->rect = {0, 0, l.view.width, l.view.height};
        stats->rect = l.stats;
        const float column = l.stats.w / 3;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const float x = column * static_cast<float>(i);
            counts[i]->rect = {x, 6, column, 60};
            captions[i]->rect = {x, 64, column, 34};
        }
        // The buttons across the middle of the safe area, narrower where they must be.
        bar->rect = l.playMode;
        const auto n = static_cast<float>(modeButtons.size());
        const float across = l.safe.w - 2 * InterfaceLayout::kMargin;
        float gap = 30;
        const float width = std::clamp((across - (n - 1) * gap) / n, ty::ui::kMinTouchSize, 230.0f);
        gap = std::clamp((across - n * width) / (n - 1), 8.0f, gap);
        float x = l.safe.x + (l.safe.w - n * width - (n - 1) * gap) * 0.5f - l.playMode.x;
        for (ty::ui::Button* b : modeButtons) {
            b->rect = {x, 25, width, ty::ui::kMinTouchSize};
            x += width + gap;
        }
    });
    return panel;
}

// The replay's bar, on the play-mode bar while a replay runs: the scrub bar across,
// the follow toggle (the simulated room only) at its right end.
void BuildReplayBar(ty::Object* ui, PlaybackControls& controls, bool follow) {
    controls.replayBar = Panel(ui, "replay", {}, Style::Bar, kBarColor);
    ty::Object* rb = &controls.replayBar->object();
    controls.replayScrub = Slider(rb, "scrub", {}, 0, 1, 0);
    controls.replayFollow = Toggle(rb, "follow", "Follow", {});
    if (!follow) controls.replayFollow->object().SetActive(false);
    ArrangeByLayout(*rb, [bar = controls.replayBar, scrub = controls.replayScrub,
                          follow = controls.replayFollow](const InterfaceLayout& l) {
        bar->rect = l.replayBar;
        const float m = InterfaceLayout::kMargin;
        const float followWidth = 240;
        const float left = l.safe.x + m - l.replayBar.x;
        const float right = l.safe.right() - m - l.replayBar.x;
        const float y = (l.replayBar.h - ty::ui::kMinTouchSize) * 0.5f;
        // Without the follow toggle the scrub bar takes the whole width.
        const float scrubRight =
            follow->object().activeSelf() ? right - followWidth - InterfaceLayout::kGap : right;
        scrub->rect = {left, y, scrubRight - left, ty::ui::kMinTouchSize};
        follow->rect = {right - followWidth, y, followWidth, ty::ui::kMinTouchSize};
    });
}

// The play button, bottom right, and left of it "will it fall?" with the ring
// that shows its progress. They belong to the main interface and come and go
// with the top bar: there is nothing to play before the board is placed, nor
// while it is being moved. The check's verdict goes with them, in a card
// under the top bar, clear of the menus and tool buttons that open at the
// bottom.
ty::ui::Panel* BuildPlayButtonPanel(ty::Object* ui, ty::ui::Panel& topBar,
                                    PlaybackControls& controls) {
    auto* panel = Panel(ui, "playbtn", {0, 0, 420, 200});
    controls.playBtnUI = Panel(&panel->object(), "playBtnUI", {0, 0, 420, 200});
    ty::Object* pbu = &controls.playBtnUI->object();
    controls.check = Button(pbu, "check", "Will it fall?", {25, 35, 130, 130}, Style::Round);
    controls.checkRing = Ring(pbu, "checkRing", {5, 15, 170, 170}, kRingColor);
    controls.play =
        Button(pbu, "play", "Play", {230, 10, 180, 180}, Style::Round, ToIcon(GameIcon::Play));
    controls.play->primary = true;
    controls.checkVerdict = Label(pbu, "checkVerdict", "", {}, 40);
    controls.checkVerdict->style = Style::Card;
    controls.checkVerdict->background = kCardColor;
    ArrangeByLayout(panel->object(),
                    [panel, verdict = controls.checkVerdict](const InterfaceLayout& l) {
                        panel->rect = l.playButtons;
                        // Under the cards, wherever the buttons are.
                        verdict->rect = {l.verdict.x - l.playButtons.x,
                                         l.verdict.y - l.playButtons.y, l.verdict.w, l.verdict.h};
                    });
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
    auto* panel = Panel(ui, "timescale", {}, Style::Card, kCardColor);
    Label(&panel->object(), "caption", "Speed", {12, 35, 120, 70}, 32);
    auto* slider = Slider(&panel->object(), "slider", {136, 10, 330, ty::ui::kMinTouchSize},
                          kTimeScaleMin, kTimeScaleMax, kTimeScaleStart);
    slider->onValueChanged.Subscribe([hub](float v) { hub->SetTimeScale(v); });
    ArrangeByLayout(panel->object(),
                    [panel](const InterfaceLayout& l) { panel->rect = l.timescale; });
    return panel;
}

// The add-domino button; it opens and closes the segment menu.
ty::ui::Panel* BuildAddDominoPanel(ty::Object* ui, ty::ui::Button*& open) {
    auto* panel = Panel(ui, "addDominoBtn", {0, 0, 200, 200});
    open = Button(&panel->object(), "open", "+", {10, 10, 180, 180}, Style::Round,
                  ToIcon(GameIcon::Add));
    open->primary = true;
    ArrangeByLayout(panel->object(),
                    [panel](const InterfaceLayout& l) { panel->rect = l.addButton; });
    return panel;
}

// The segment menu: one toggle per tool, any of which may be off (the menu
// turns them all off when the tool ends).
ty::ui::Panel* BuildSegmentsPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "segments", {}, Style::Card, kCardColor);
    ty::Object* seg = &panel->object();
    auto* group = seg->AddComponent<BetterToggleGroup>();
    group->allowSwitchOff = true;
    auto* menu = seg->AddComponent<UISegmentMenu>();
    menu->segmentToggleGroup = group;
    std::vector<ty::ui::Toggle*> toggles;
    for (const ToolEntry& s : Tools()) {
        auto* toggle = Toggle(seg, std::string(ToolModeName(s.mode)), s.label, {}, group, s.icon);
        toggle->object().AddComponent<UISegmentMenuItem>()->toolMode = s.mode;
        toggles.push_back(toggle);
    }
    // Rows of five upright; turned, as few columns as the height at the right allows.
    ArrangeByLayout(*seg, [panel, toggles](const InterfaceLayout& l) {
        panel->rect = l.segments;
        using L = InterfaceLayout;
        for (std::size_t i = 0; i < toggles.size(); ++i) {
            const auto column = static_cast<float>(static_cast<int>(i) % l.segmentColumns);
            const auto row = static_cast<float>(static_cast<int>(i) / l.segmentColumns);
            toggles[i]->rect = {L::kSegmentPadding + column * (L::kSegmentWidth + L::kSegmentGap),
                                L::kSegmentPadding + row * (l.segmentHeight + L::kSegmentGap),
                                L::kSegmentWidth, l.segmentHeight};
        }
    });
    return panel;
}

// What the open tool's run would do wrong, in a line above the colour panel, over the
// room where the preview shows the dominoes it names in red.
void BuildBuildWarningPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "buildWarning", {}, Style::Card, kHintColor);
    auto* warning = panel->object().AddComponent<UIBuildWarning>();
    warning->panel = panel;
    warning->line = Label(&panel->object(), "line", "", {}, 34);
    ty::ui::Label* line = warning->line;
    ArrangeByLayout(panel->object(), [panel, line](const InterfaceLayout& l) {
        constexpr float kHeight = 96;
        panel->rect = {l.colors.x, l.colors.y - InterfaceLayout::kGap - kHeight, l.colors.w,
                       kHeight};
        line->rect = {16, 8, l.colors.w - 32, kHeight - 16};
    });
}

// The first-time hints: above the + button, and under the cards while a tool is open
// (clear of the tool's controls at the bottom).
void BuildFirstStepsPanels(ty::Object* ui) {
    ty::Object* holder = ui->world().CreateObject("firstSteps", ui);
    auto* steps = holder->AddComponent<UIFirstSteps>();
    constexpr float kHeight = 96;
    auto hint = [&](const char* name, const char* text, float width,
                    std::function<ty::ui::Rect(const InterfaceLayout&)> where) {
        auto* panel = Panel(ui, name, {}, Style::Pill, kRingColor);
        auto* line = Label(&panel->object(), "line", text, {}, 36, {0.08f, 0.08f, 0.1f, 1});
        ArrangeByLayout(panel->object(), [panel, line, width, where](const InterfaceLayout& l) {
            ty::ui::Rect r = where(l);
            r.w = std::min(width, l.safe.w - 2 * InterfaceLayout::kMargin);
            r.x = std::clamp(r.x - r.w * 0.5f, l.safe.x + InterfaceLayout::kMargin,
                             l.safe.x + l.safe.w - InterfaceLayout::kMargin - r.w);
            r.h = kHeight;
            panel->rect = r;
            line->rect = {10, 6, r.w - 20, r.h - 12};
        });
        return panel;
    };
    // Rects below give the hint's middle in x and its top in y.
    steps->addPanel = hint("addHint", UIFirstSteps::kAddHint, 580, [](const InterfaceLayout& l) {
        return ty::ui::Rect{l.addButton.x + l.addButton.w * 0.5f,
                            l.addButton.y - InterfaceLayout::kGap - kHeight, 0, 0};
    });
    steps->aimPanel = hint("aimHint", UIFirstSteps::kAimHint, 700, [](const InterfaceLayout& l) {
        return ty::ui::Rect{l.verdict.x + l.verdict.w * 0.5f,
                            l.verdict.y + l.verdict.h + InterfaceLayout::kGap, 0, 0};
    });
}

// The colour panel: flow, random and the row that gets one swatch per
// palette colour.
ty::ui::Panel* BuildColorsPanel(ty::Object* ui, ColorControls& controls) {
    using L = InterfaceLayout;
    auto* panel = Panel(ui, "colors", {}, Style::Card, kCardColor);
    ty::Object* c = &panel->object();
    controls.flow =
        Button(c, "flow", "Flow",
               {L::kColorPadding, L::kColorPadding, L::kColorModeWidth, ty::ui::kMinTouchSize},
               Style::Pill, ToIcon(GameIcon::Flow));
    controls.random = Button(c, "random", "Random",
                             {L::kColorPadding, L::kColorPadding + ty::ui::kMinTouchSize + 12,
                              L::kColorModeWidth, ty::ui::kMinTouchSize},
                             Style::Pill, ToIcon(GameIcon::Random));
    auto* row = Panel(c, "swatch", {});
    controls.swatches = &row->object();
    // The swatches fill rows of the layout's columns beside the mode buttons.
    ArrangeByLayout(*c, [panel, row](const InterfaceLayout& l) {
        panel->rect = l.colors;
        const float x = L::kColorPadding + L::kColorModeWidth + 16;
        row->rect = {x, L::kColorPadding, l.colors.w - x - L::kColorPadding,
                     l.colors.h - 2 * L::kColorPadding};
        if (auto* swatches = row->object().GetComponent<UIColorSwatches>()) {
            swatches->swatchColumns = l.swatchColumns;
            swatches->PlaceSwatches();
        }
    });
    controls.panel = panel;
    return panel;
}

// The scene placer: place (and cancel for moves from the top bar).
ty::ui::Panel* BuildPlaceScenePanel(ty::Object* ui) {
    auto* panel = Panel(ui, "placeScene", {}, Style::Bar, kBarColor);
    ty::Object* ps = &panel->object();
    auto* hint = Label(ps, "hint", "Aim at the floor where the board should go", {}, 34);
    auto* placeBtn = Button(ps, "placeSceneBtn", "Place board", {0, 90, 420, 150}, Style::Pill,
                            ToIcon(GameIcon::Place));
    placeBtn->primary = true;
    auto* cancelBtn = Button(ps, "cancelPlaceSceneBtn", "Cancel", {0, 105, 230, 120}, Style::Pill,
                             ToIcon(GameIcon::Cancel));
    ArrangeByLayout(*ps, [panel, hint, placeBtn, cancelBtn](const InterfaceLayout& l) {
        panel->rect = l.placeScene;
        hint->rect = {l.safe.x, 10, l.safe.w, 60};
        placeBtn->rect.x = l.safe.x + (l.safe.w - placeBtn->rect.w) * 0.5f;
        cancelBtn->rect.x = l.safe.x + 60;
    });
    auto* placer = ps->AddComponent<UIScenePlacer>();
    placer->placeSceneUI = panel;
    placer->placeSceneBtn = placeBtn;
    placer->cancelPlaceSceneBtn = cancelBtn;
    return panel;
}

// The adjust screen's template: hold anywhere and aim the phone to slide the board.
void BuildAdjustScreen(ty::Object& root) {
    auto* panel = root.AddComponent<ty::ui::Panel>();
    auto* screen = Button(&root, "screen", "", {}, Style::Invisible);
    auto* hint = Label(&root, "hint", "Hold and aim to slide the board", {}, 40);
    auto* done = Button(&root, "done", "Done", {}, Style::Pill, ToIcon(GameIcon::Done));
    auto* adjust = root.AddComponent<UIAdjustScene>();
    adjust->screen = screen;
    adjust->done = done;
    // The hold-anywhere surface is the whole screen; the done button lies on it.
    ArrangeByLayout(root, [panel, screen, hint, done](const InterfaceLayout& l) {
        panel->rect = {0, 0, l.view.width, l.view.height};
        screen->rect = panel->rect;
        hint->rect = l.adjustHint;
        done->rect = l.adjustDone;
    });
}

// The settings menu, empty: its rows come with the preferences (SettingsRows). It opens
// below the statistics and speed cards, so they do not show through it, as tall as its
// rows or as its box allows; in a box shorter than that its rows scroll.
ty::ui::Panel* BuildSettingsMenuPanel(ty::Object* ui) {
    auto* panel = Panel(ui, "settingsMenu", {}, Style::Card, kCardColor);
    ty::Object* menu = &panel->object();
    ty::Object* listObject = menu->world().CreateObject("rows", menu);
    auto* list = listObject->AddComponent<ty::ui::ScrollArea>();
    ty::Object* content = menu->world().CreateObject("content", listObject);
    list->content = content->AddComponent<ty::ui::Element>();
    ArrangeByLayout(*menu, [panel, list](const InterfaceLayout& l) {
        // The rows' extent: the lowest of them, and a margin.
        float extent = 0;
        for (const ty::Object* row : list->content->object().children()) {
            if (const auto* e = row->GetComponent<ty::ui::Element>())
                extent = std::max(extent, e->rect.bottom());
        }
        extent += InterfaceLayout::kMargin;
        list->content->rect = {0, 0, InterfaceLayout::kSettingsWidth, extent};
        const float height = std::min(extent, l.settings.h);
        panel->rect = {l.settings.x, l.settings.y, l.settings.w, height};
        // The scroll bar is drawn in the margin to the list's right, inside the card.
        list->rect = {0, 0, l.settings.w - 24, height};
    });
    panel->Hide(true);
    return panel;
}

}  // namespace

namespace {

// Where the segment menu and the settings menu share a box (turned), opening one closes
// the other, and a turn of the screen that brings them together closes the settings.
void TakeTurns(ty::ui::Panel& segments, ty::ui::Panel& settings, ty::ui::Toggle& settingsBtn) {
    auto together = [&segments, &settings]() {
        return segments.shown() && settings.shown() && segments.rect.Overlaps(settings.rect);
    };
    auto closeSettings = [&settings, &settingsBtn](bool instant) {
        settingsBtn.SetIsOnWithoutNotify(false);
        settings.Hide(instant);
    };
    segments.onShow.Subscribe([together, closeSettings](bool instant) {
        if (together()) closeSettings(instant);
    });
    settings.onShow.Subscribe([together, &segments](bool instant) {
        if (together()) segments.Hide(instant);
    });
    // Laid out after both menus (it is made after them).
    auto* turn = settings.object().AddComponent<ty::ui::ScreenLayout>();
    turn->arrange = [together, closeSettings](const ty::ui::Viewport&) {
        if (together()) closeSettings(true);
    };
}

}  // namespace

void ArrangeByLayout(ty::Object& object, std::function<void(const InterfaceLayout&)> arrange) {
    auto* layout = object.AddComponent<ty::ui::ScreenLayout>();
    layout->arrange = [arrange = std::move(arrange)](const ty::ui::Viewport& view) {
        arrange(LayOutInterface(view));
    };
}

void CenterOnScreen(ty::Object& object, ty::ui::Element& card) {
    const float height = card.rect.h;  // as built; a shorter screen gets less
    ArrangeByLayout(object, [&card, height](const InterfaceLayout& l) {
        card.rect = l.Centered(card.rect.w, height);
    });
}

ty::Object* SettingsRows(ty::ui::Panel& settingsMenu) {
    ty::Object* rows = settingsMenu.object().FindDescendant("rows");
    ty::Object* content = rows ? rows->FindDescendant("content") : nullptr;
    return content ? content : &settingsMenu.object();
}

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
    BuildReplayBar(uiObject, controls.playback, content.simulatedAr != nullptr);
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
    TakeTurns(*ui->segments, *controls.settingsMenu, *controls.topBar.settingsBtn);
    return controls;
}

}  // namespace Orvane::Toppleyard
