// The colour panel's wiring, on the controls the interface made: highlights
// of the two mode buttons and the swatch template copied once per palette colour.

#include "colour/UIColorModeBtn.h"
#include "colour/UIColorPanel.h"
#include "colour/UIColorSwatches.h"
#include "colour/UISwatch.h"
#include "scene/InterfaceLayout.h"
#include "scene/Scene.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;

// A swatch takes a finger's cell; its colour is a smaller disc in the middle.
constexpr float kSwatchCell = InterfaceLayout::kSwatchCell;
constexpr float kSwatchRing = 84;

void BuildSwatch(ty::Object& root) {
    auto* button = root.AddComponent<ty::ui::Button>();
    button->rect = {0, 0, kSwatchCell, kSwatchCell};
    button->style = ty::ui::Style::Invisible;
    // The ring lies behind the fill and shows around it when selected.
    constexpr float inset = (kSwatchCell - kSwatchRing) * 0.5f;
    auto* ring = Image(&root, "ring", {inset, inset, kSwatchRing, kSwatchRing}, {0, 0, 0, 0});
    ring->style = ty::ui::Style::Round;
    auto* fill = Image(&root, "fill", {inset + 6, inset + 6, kSwatchRing - 12, kSwatchRing - 12},
                       {1, 1, 1, 1});
    fill->style = ty::ui::Style::Round;
    auto* swatch = root.AddComponent<UISwatch>();
    swatch->swatchBG = ring;
    swatch->swatch = fill;
}

// An underline below the label, so the label stays readable.
void AddHighlight(ty::ui::Button* button) {
    auto* line = Image(&button->object(), "highlight",
                       {20, button->rect.h - 12, button->rect.w - 40, 6}, {0, 0, 0, 0});
    button->object().AddComponent<UIColorModeBtn>()->background = line;
}

}  // namespace

void BuildColor(SceneContent& content, const ColorControls& controls) {
    content.swatch = ty::Prefab("swatch", BuildSwatch);
    auto* panel = controls.panel->object().AddComponent<UIColorPanel>();
    panel->colorModeFlowBtn = controls.flow;
    panel->colorModeRandomBtn = controls.random;
    AddHighlight(controls.flow);
    AddHighlight(controls.random);
    auto* swatches = controls.swatches->AddComponent<UIColorSwatches>();
    swatches->swatchModel = &content.swatch;
    swatches->swatchSpacing = kSwatchCell;
    swatches->rowSpacing = kSwatchCell * 1.05f;
    panel->swatches = swatches;
}

}  // namespace Orvane::Toppleyard
