#pragma once
// Where the interface goes on a screen: one box per panel, in interface units from the
// screen's top left, for any size, portrait or landscape, and any safe area. The panels'
// layouts (ty::ui::ScreenLayout, wired in BuildInterface and the other builders) read
// their boxes from here whenever the screen changes, so every control has a known box.
//
// The plan, upright: the top bar and under it the statistics and the speed card at the
// top; at the bottom the + button in the middle and "will it fall?" and play at the
// right, and above them, from the bottom up, a tool's buttons, the segment menu and the
// colour panel; the settings menu between the cards and the colour panel. Turned: the
// top bar at the top left and the cards beside it (or under it when they do not fit);
// at the bottom a tool's buttons at the left and the + and play buttons at the right;
// above a tool's buttons the colour panel, above the + and play buttons the segment
// menu in as few columns as its height allows, or in its place the settings menu. The
// play-mode bar and the board placer's bar run along the bottom; dialogs and questions
// sit in the middle of the safe area.
//
// Controls are at least ty::ui::kMinTouchSize on their short side, lie inside the safe
// area and never overlap, except the segment menu and the settings menu when turned:
// they share a box and take turns (opening one closes the other).

#include <functional>

#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

struct InterfaceLayout {
    using Rect = ty::ui::Rect;

    // Gaps between a box and the safe area's edge, and between neighbouring boxes.
    static constexpr float kMargin = 20;
    static constexpr float kGap = 10;
    // The top bar's buttons.
    static constexpr int kTopBarButtons = 8;
    static constexpr float kTopBarButtonWidth = 125;
    static constexpr float kTopBarGap = 6;
    // The segment menu's toggles: width, height upright, height turned, pitches, padding.
    static constexpr float kSegmentWidth = 196;
    static constexpr float kSegmentHeightUpright = 146;
    static constexpr float kSegmentHeightTurned = 120;
    static constexpr float kSegmentGap = 8;
    static constexpr float kSegmentPadding = 14;
    // The colour panel: the mode buttons' column and one swatch cell.
    static constexpr float kColorModeWidth = 170;
    static constexpr float kSwatchCell = 120;
    static constexpr float kColorPadding = 14;
    // The settings menu's width; its height follows its rows, at most its box's.
    static constexpr float kSettingsWidth = 800;

    ty::ui::Viewport view;
    Rect safe;
    bool landscape = false;

    Rect topBar;         // the bar, from the screen's top edge
    Rect topBarButtons;  // where its buttons go, in rows of topBarColumns
    int topBarColumns = kTopBarButtons;
    Rect stats;        // the statistics card
    Rect timescale;    // the speed card
    Rect verdict;      // the "will it fall?" verdict, under the cards
    Rect addButton;    // the + button's panel (the button is 180 across inside it)
    Rect playButtons;  // the "will it fall?" and play buttons' panel
    Rect toolBar;      // a tool's done and confirm buttons
    Rect segments;     // the segment menu's card, in rows of segmentColumns
    int segmentColumns = 5;
    float segmentHeight = kSegmentHeightUpright;
    Rect colors;  // the colour panel's card, swatches in rows of swatchColumns
    int swatchColumns = 6;
    Rect settings;    // the largest box the settings menu takes
    Rect playMode;    // the play-mode bar, to the screen's bottom edge
    Rect replayBar;   // the replay's scrub bar and follow toggle, on the play-mode bar
    Rect placeScene;  // the board placer's bar, to the screen's bottom edge
    Rect adjustDone;  // the adjust screen's done button
    Rect adjustHint;  // its hint
    // Where a tall dialog goes: below the top bar and the cards (they stay in sight),
    // above the round buttons; the whole safe area where that leaves too little.
    Rect dialogs;

    // A box of w x h in the middle of the safe area (no taller than it, less a margin
    // above and below).
    Rect Centered(float w, float h) const;
};

InterfaceLayout LayOutInterface(const ty::ui::Viewport& view);

// Gives `object` a ty::ui::ScreenLayout that runs `arrange` with the plan for the screen,
// now and whenever the screen changes.
void ArrangeByLayout(ty::Object& object, std::function<void(const InterfaceLayout&)> arrange);
// Keeps `card` (on `object`) in the middle of the safe area, at its width and at most its
// height as built.
void CenterOnScreen(ty::Object& object, ty::ui::Element& card);

// The segment menu's card for `columns` columns of toggles `height` tall.
ty::ui::Rect SegmentGridSize(int columns, float height);
// The colour panel's card for `columns` columns of swatches (of `swatches`).
ty::ui::Rect ColorPanelSize(int columns, int swatches);

}  // namespace Orvane::Toppleyard
