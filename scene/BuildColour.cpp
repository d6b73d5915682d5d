// The colour panel's wiring: highlights of the two mode buttons and the
// swatch template copied once per palette colour.

#include "colour/UIColorModeBtn.h"
#include "colour/UIColorPanel.h"
#include "colour/UIColorSwatches.h"
#include "colour/UISwatch.h"
#include "scene/Scene.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;

constexpr float kSwatchWidth = 54;
constexpr float kSwatchPitch = 58;

void BuildSwatch(ty::Object& root) {
    auto* button = root.AddComponent<ty::ui::Button>();
    button->rect = {0, 0, kSwatchWidth, 100};
    button->style = ty::ui::Style::Invisible;
    // The ring lies behind the fill and shows around it when selected.
    auto* ring = Image(&root, "ring", {0, 23, kSwatchWidth, kSwatchWidth}, {0, 0, 0, 0});
    ring->style = ty::ui::Style::Round;
    auto* fill = Image(&root, "fill", {5, 28, kSwatchWidth - 10, kSwatchWidth - 10}, {1, 1, 1, 1});
    fill->style = ty::ui::Style::Round;
    auto* swatch = root.AddComponent<UISwatch>();
    swatch->swatchBG = ring;
    swatch->swatch = fill;
}

UIColorModeBtn* AddHighlight(ty::ui::Button* button) {
    if (!button) return nullptr;
    // An underline below the label, so the label stays readable.
    auto* line = Image(&button->object(), "highlight",
                       {20, button->rect.h - 12, button->rect.w - 40, 6}, {0, 0, 0, 0});
    auto* mode = button->object().AddComponent<UIColorModeBtn>();
    mode->background = line;
    return mode;
}

}  // namespace

void BuildColour(ty::World&, SceneContent& content) {
    ty::Object* colors = content.uiRoot ? content.uiRoot->FindDescendant("colors") : nullptr;
    if (!colors) return;
    content.swatch = ty::Prefab("swatch", BuildSwatch);

    auto find = [colors](const char* name) -> ty::ui::Button* {
        ty::Object* o = colors->FindDescendant(name);
        return o ? o->GetComponent<ty::ui::Button>() : nullptr;
    };
    auto* panel = colors->AddComponent<UIColorPanel>();
    panel->colorModeFlowBtn = find("flow");
    panel->colorModeRandomBtn = find("random");
    AddHighlight(panel->colorModeFlowBtn);
    AddHighlight(panel->colorModeRandomBtn);
    if (ty::Object* container = colors->FindDescendant("swatch")) {
        auto* swatches = container->AddComponent<UIColorSwatches>();
        swatches->swatchModel = &content.swatch;
        swatches->swatchSpacing = kSwatchPitch;
        panel->swatches = swatches;
    }
}

}  // namespace Orvane::Toppleyard
