#include "scene/InterfaceLayout.h"

#include <algorithm>
#include <initializer_list>

#include "tools/ToolTable.h"

namespace Orvane::Toppleyard {

namespace {

using Rect = ty::ui::Rect;

constexpr float kStatsWidth = 510, kStatsHeight = 120;
constexpr float kSpeedWidth = 480, kSpeedHeight = 140;
constexpr float kVerdictWidth = 1040, kVerdictHeight = 96;
constexpr float kRoundPanel = 200;  // the + button's panel; the button is inset by 10
constexpr float kPlayPanelWidth = 420, kPlayPanelHeight = 200;
constexpr float kBottomMargin = 30;  // from the safe area's edges to the round buttons' panels
constexpr float kToolBarHeight = 160;
constexpr float kPlayModeHeight = 170;
constexpr float kReplayBarHeight = 150;
constexpr float kPlaceSceneHeight = 300;
constexpr int kSwatches = 12;
constexpr float kMinDialogHeight = 700;

int RowsFor(int count, int columns) {
    return (count + columns - 1) / columns;
}

// The lowest bottom among `boxes` that share some of `column`'s width, or `top`.
float FreeBelow(float top, const Rect& column, std::initializer_list<Rect> boxes) {
    for (const Rect& b : boxes) {
        if (b.w > 0 && b.x < column.right() && column.x < b.right())
            top = std::max(top, b.bottom());
    }
    return top;
}

void LayOutTopBar(InterfaceLayout& l) {
    const Rect& s = l.safe;
    using L = InterfaceLayout;
    const float row =
        L::kTopBarButtons * L::kTopBarButtonWidth + (L::kTopBarButtons - 1) * L::kTopBarGap;
    // Two rows of four where one row of eight does not fit across.
    l.topBarColumns = s.w >= row + 2 * L::kGap ? L::kTopBarButtons : L::kTopBarButtons / 2;
    const int rows = RowsFor(L::kTopBarButtons, l.topBarColumns);
    const float w = static_cast<float>(l.topBarColumns) * L::kTopBarButtonWidth +
                    static_cast<float>(l.topBarColumns - 1) * L::kTopBarGap;
    const float h = static_cast<float>(rows) * ty::ui::kMinTouchSize +
                    static_cast<float>(rows - 1) * L::kTopBarGap;
    const float x = l.landscape ? s.x + 12 : s.x + (s.w - w) * 0.5f;
    l.topBarButtons = {x, s.y + L::kMargin, w, h};
    l.topBar = {0, 0, l.landscape ? l.topBarButtons.right() + 12 : l.view.width,
                l.topBarButtons.bottom() + L::kMargin};
}

// The statistics and the speed card; returns the lowest bottom of what now stands
// at the top left.
float LayOutCards(InterfaceLayout& l) {
    const Rect& s = l.safe;
    using L = InterfaceLayout;
    const float besideBar = l.topBar.right() + L::kMargin;
    if (l.landscape && s.right() - L::kMargin - besideBar >= kStatsWidth + L::kGap + kSpeedWidth) {
        l.timescale = {s.right() - L::kMargin - kSpeedWidth, s.y + L::kGap, kSpeedWidth,
                       kSpeedHeight};
        l.stats = {l.timescale.x - L::kGap - kStatsWidth, s.y + L::kMargin, kStatsWidth,
                   kStatsHeight};
        return l.topBar.bottom();
    }
    const float y = l.topBar.bottom() + L::kGap;
    if (l.landscape) {
        l.stats = {s.x + L::kMargin, y, kStatsWidth, kStatsHeight};
        l.timescale = {l.stats.right() + L::kGap, y, kSpeedWidth, kSpeedHeight};
    } else {
        // Upright the speed card keeps to the right edge; the statistics give way on a
        // narrow screen, and go under it on one narrower still.
        l.timescale = {s.right() - L::kMargin - kSpeedWidth, y, kSpeedWidth, kSpeedHeight};
        const float room = l.timescale.x - L::kGap - (s.x + L::kMargin);
        if (room >= 420) {
            l.stats = {s.x + L::kMargin, y, std::min(kStatsWidth, room), kStatsHeight};
        } else {
            l.stats = {s.x + L::kMargin, l.timescale.bottom() + L::kGap, kStatsWidth, kStatsHeight};
        }
    }
    return std::max(l.stats.bottom(), l.timescale.bottom());
}

}  // namespace

Rect SegmentGridSize(int columns, float height) {
    using L = InterfaceLayout;
    const int rows = RowsFor(static_cast<int>(Tools().size()), columns);
    return {0, 0,
            2 * L::kSegmentPadding + static_cast<float>(columns) * L::kSegmentWidth +
                static_cast<float>(columns - 1) * L::kSegmentGap,
            2 * L::kSegmentPadding + static_cast<float>(rows) * height +
                static_cast<float>(rows - 1) * L::kSegmentGap};
}

Rect ColorPanelSize(int columns, int swatches) {
    using L = InterfaceLayout;
    const int rows = RowsFor(swatches, columns);
    const float swatchRows = static_cast<float>(rows) * L::kSwatchCell +
                             static_cast<float>(rows - 1) * (L::kSwatchCell * 0.05f);
    const float modes = 2 * ty::ui::kMinTouchSize + 12;  // flow over random
    return {0, 0,
            2 * L::kColorPadding + L::kColorModeWidth + 16 +
                static_cast<float>(columns) * L::kSwatchCell,
            2 * L::kColorPadding + std::max(modes, swatchRows)};
}

Rect InterfaceLayout::Centered(float w, float h) const {
    h = std::min(h, safe.h - 2 * kMargin);
    w = std::min(w, safe.w);
    return {safe.x + (safe.w - w) * 0.5f, safe.y + (safe.h - h) * 0.5f, w, h};
}

InterfaceLayout LayOutInterface(const ty::ui::Viewport& view) {
    InterfaceLayout l;
    l.view = view;
    l.safe = view.SafeArea();
    l.landscape = view.landscape();
    const Rect& s = l.safe;
    using L = InterfaceLayout;
    const float m = L::kMargin, g = L::kGap;

    LayOutTopBar(l);
    const float topLeftBottom = LayOutCards(l);

    // The round buttons at the bottom: play at the right, + in the middle upright and
    // beside play turned.
    const float roundY = s.bottom() - kBottomMargin - kRoundPanel;
    l.playButtons = {s.right() - kBottomMargin - kPlayPanelWidth, roundY, kPlayPanelWidth,
                     kPlayPanelHeight};
    l.addButton = {l.landscape ? l.playButtons.x - kRoundPanel : s.x + (s.w - kRoundPanel) * 0.5f,
                   roundY, kRoundPanel, kRoundPanel};
    const float roundTop = roundY + 10;  // where the round buttons begin inside their panels

    l.playMode = {0, s.bottom() - kPlayModeHeight, view.width,
                  view.height - (s.bottom() - kPlayModeHeight)};
    l.replayBar = {0, l.playMode.y - kReplayBarHeight, view.width, kReplayBarHeight};
    l.placeScene = {0, s.bottom() - kPlaceSceneHeight, view.width,
                    view.height - (s.bottom() - kPlaceSceneHeight)};
    l.adjustHint = {0, s.y + 200, view.width, 70};
    l.adjustDone = {s.x + (s.w - 300) * 0.5f, s.bottom() - kBottomMargin - 130, 300, 130};

    if (!l.landscape) {
        l.toolBar = {0, roundY - g - kToolBarHeight, view.width, kToolBarHeight};
        l.segmentHeight = L::kSegmentHeightUpright;
        l.segmentColumns = 5;
        // Fewer columns (and more rows) only on a screen too narrow for five.
        while (l.segmentColumns > 2 &&
               SegmentGridSize(l.segmentColumns, l.segmentHeight).w > s.w - 2 * m)
            --l.segmentColumns;
        const Rect grid = SegmentGridSize(l.segmentColumns, l.segmentHeight);
        l.segments = {s.x + (s.w - grid.w) * 0.5f, l.toolBar.y - g - grid.h, grid.w, grid.h};
        l.swatchColumns = 6;
        const Rect card = ColorPanelSize(l.swatchColumns, kSwatches);
        const float width = std::max(card.w, s.w - 2 * m);
        l.colors = {s.x + (s.w - width) * 0.5f, l.segments.y - g - card.h, width, card.h};
        const float settingsTop = topLeftBottom + g;
        l.settings = {s.x + (s.w - L::kSettingsWidth) * 0.5f, settingsTop, L::kSettingsWidth,
                      std::max(0.0f, l.colors.y - g - settingsTop)};
    } else {
        l.toolBar = {0, s.bottom() - g - kToolBarHeight, l.addButton.x, kToolBarHeight};
        l.swatchColumns = 6;
        const Rect card = ColorPanelSize(l.swatchColumns, kSwatches);
        l.colors = {s.x + m, l.toolBar.y - g - card.h, card.w, card.h};
        // The segment menu stands on the round buttons at the right, in as few columns
        // as the height there allows.
        l.segmentHeight = L::kSegmentHeightTurned;
        for (l.segmentColumns = 2; l.segmentColumns < 5; ++l.segmentColumns) {
            const Rect grid = SegmentGridSize(l.segmentColumns, l.segmentHeight);
            const Rect column{s.right() - m - grid.w, 0, grid.w, 0};
            const float above = FreeBelow(s.y, column, {l.topBar, l.stats, l.timescale});
            const float top = above + (above == s.y ? m : g);
            if (roundTop - g - top >= grid.h) break;
        }
        const Rect grid = SegmentGridSize(l.segmentColumns, l.segmentHeight);
        l.segments = {s.right() - m - grid.w, roundTop - g - grid.h, grid.w, grid.h};
        const Rect column{s.right() - m - L::kSettingsWidth, 0, L::kSettingsWidth, 0};
        const float above = FreeBelow(s.y, column, {l.topBar, l.stats, l.timescale});
        const float top = above + (above == s.y ? m : g);
        l.settings = {column.x, top, L::kSettingsWidth, std::max(0.0f, roundTop - g - top)};
    }
    l.verdict = {s.x + m, topLeftBottom + g, std::min(kVerdictWidth, s.w - 2 * m), kVerdictHeight};
    const float belowCards =
        std::max({l.topBar.bottom(), l.stats.bottom(), l.timescale.bottom()}) + g;
    l.dialogs = {s.x, belowCards, s.w, roundY - g - belowCards};
    if (l.dialogs.h < kMinDialogHeight)
        l.dialogs = {s.x, s.y + m, s.w, std::max(0.0f, s.h - 2 * m)};
    return l;
}

}  // namespace Orvane::Toppleyard
