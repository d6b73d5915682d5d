// The colour panel's components: the panel, the swatch row, one swatch and
// the mode-button highlight.

#include "colour/UIColorPanel.h"

#include <charconv>

#include "board/DominoPlacer.h"
#include "colour/ColorPal.h"
#include "colour/UIColorModeBtn.h"
#include "colour/UIColorSwatches.h"
#include "colour/UISwatch.h"
#include "effects/Orv_GameObjUtils.h"
#include "platform/Assert.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {
const ty::Rgba kSelected{1, 1, 1, 1};
const ty::Rgba kNotSelected{0, 0, 0, 0};

// Gives null for an unset button as well as for one without the component, so callers test a
// single pointer.
UIColorModeBtn* HighlightOf(ty::ui::Button* b) {
    return b ? b->object().GetComponent<UIColorModeBtn>() : nullptr;
}

// The swatch component may sit below the button's own object, hence the search through the
// children.
UISwatch* SwatchOf(ty::ui::Button* b) {
    return b ? b->object().GetComponentInChildren<UISwatch>(true) : nullptr;
}
}  // namespace

// ---- UISwatch ----

void UISwatch::Awake() {
    DeselectState();
}

void UISwatch::SetColor(ty::Rgba color) {
    if (swatch) swatch->color = color;
}

void UISwatch::SelectState() {
    if (swatchBG) swatchBG->color = kSelected;
}

void UISwatch::DeselectState() {
    if (swatchBG) swatchBG->color = transparent;
}

// ---- UIColorModeBtn ----

void UIColorModeBtn::Awake() {
    DeselectState();
}

void UIColorModeBtn::SelectState() {
    if (background) background->color = kSelected;
    world().log().Info("SELECT");
}

void UIColorModeBtn::DeselectState() {
    if (background) background->color = kNotSelected;
}

// ---- UIColorSwatches ----

void UIColorSwatches::Awake() {
    // Looked up once and kept: Start, HandleSwatchClick and SelectCurrent use the controller
    // without testing it, so it must exist before this component wakes.
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIColorSwatches wakes");
}

void UIColorSwatches::Start() {
    ColorPal* pal = controller->colorPal;
    if (!pal) return;
    UpdateSwatches(pal);
    // In flow or random mode no ring is lit, since each swatch starts deselected.
    if (pal->colorMode == ColorMode::SOLID) SelectCurrent();
}

void UIColorSwatches::UpdateSwatches(ColorPal* colorPal) {
    ClearSwatches();
    if (!colorPal || !swatchModel) return;
    ty::Object& container = object();
    for (std::size_t i = 0; i < colorPal->colors.size(); ++i) {
        ty::Object* copy = world().Instantiate(*swatchModel, &container, container.position(),
                                               container.rotation());
        if (auto* s = copy->GetComponentInChildren<UISwatch>(true))
            s->SetColor(colorPal->colors[i]);
        copy->SetName(std::to_string(i));
        auto* button = copy->GetComponent<ty::ui::Button>();
        if (!button) continue;
        button->onPointerDown.Subscribe([this]() { HandleSwatchClick(); }, this);
        buttons.push_back(button);
    }
    PlaceSwatches();
}

void UIColorSwatches::PlaceSwatches() {
    const std::size_t columns = swatchColumns > 0 ? static_cast<std::size_t>(swatchColumns) : 0;
    std::size_t i = 0;
    for (ty::Object* copy : object().children()) {
        if (copy->destroyed()) continue;
        auto* e = copy->GetComponent<ty::ui::Element>();
        if (!e) continue;
        const std::size_t column = columns ? i % columns : i, row = columns ? i / columns : 0;
        e->rect.x = swatchSpacing * static_cast<float>(column);
        e->rect.y = rowSpacing * static_cast<float>(row);
        ++i;
    }
}

// Drops the handlers and the stored pointers before the objects go, so buttons never refers to a
// destroyed swatch. Everything under this object is destroyed, so nothing else should be parented
// here.
void UIColorSwatches::ClearSwatches() {
    for (ty::ui::Button* b : buttons) b->onPointerDown.UnsubscribeAll();
    buttons.clear();
    Orvane::Orv_GameObjUtils::DestroyChildren(&object());
}

// The handler is the same for all swatches and learns which one was pressed from the UI root's
// current selection.
void UIColorSwatches::HandleSwatchClick() {
    ColorPal* pal = controller->colorPal;
    auto* root = world().FindObjectOfType<ty::ui::UiRoot>();
    ty::Object* pressed = root ? root->selected() : nullptr;
    if (!pal || !pressed) return;
    const std::string& name = pressed->name();
    int index = 0;
    auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name has to be a number: "3" gives index 3, while "3x" stops at the x and is
    // ignored, as is a name that does not start with a number.
    if (err != std::errc() || end != name.data() + name.size()) return;
    // Only the palette is changed here. UIColorPanel::Update notices the new mode and turns off
    // the flow and random highlights.
    pal->colorMode = ColorMode::SOLID;
    pal->SelectColor(index);
    SelectCurrent();
}

void UIColorSwatches::SelectCurrent() {
    ColorPal* pal = controller->colorPal;
    if (!pal) return;
    const std::string s = std::to_string(pal->GetSelectedIdx());
    // Goes over all swatches, not just the new one, so the ring of the previous choice is cleared
    // in the same pass.
    for (ty::ui::Button* b : buttons) {
        UISwatch* swatch = SwatchOf(b);
        if (!swatch) continue;
        if (b->object().name() == s) {
            swatch->SelectState();
        } else {
            swatch->DeselectState();
        }
    }
}

// Called by the panel when flow or random is pressed. It clears the rings only; the palette keeps
// its selected index.
void UIColorSwatches::DeselectSwatches() {
    for (ty::ui::Button* b : buttons) {
        if (UISwatch* swatch = SwatchOf(b)) swatch->DeselectState();
    }
}

// ---- UIColorPanel ----

void UIColorPanel::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIColorPanel wakes");
}

void UIColorPanel::Start() {
    if (controller->colorPal) currentMode = controller->colorPal->colorMode;
    if (colorModeFlowBtn) {
        // The subscription is registered with this panel as owner, which lets OnDestroy remove it
        // without touching other subscribers of the button.
        colorModeFlowBtn->onPointerDown.Subscribe([this]() { ClickedColorModeFlow(); }, this);
    }
    if (colorModeRandomBtn) {
        colorModeRandomBtn->onPointerDown.Subscribe([this]() { ClickedColorModeRandom(); }, this);
    }
    // Update reacts only to a change of mode, so the first highlight has to be set here.
    UpdateSelectionState();
}

// The handlers capture this panel, so they must be gone before it is, in case the buttons outlive
// it.
void UIColorPanel::OnDestroy() {
    if (colorModeFlowBtn) colorModeFlowBtn->onPointerDown.UnsubscribeOwner(this);
    if (colorModeRandomBtn) colorModeRandomBtn->onPointerDown.UnsubscribeOwner(this);
}

// Compares the palette's mode with the last one shown, so a change made elsewhere, such as by a
// swatch press, reaches the highlights too. While the mode stays the same nothing is redrawn or
// logged.
void UIColorPanel::Update() {
    if (!controller->colorPal) return;
    if (controller->colorPal->colorMode == currentMode) return;
    currentMode = controller->colorPal->colorMode;
    UpdateSelectionState();
}

void UIColorPanel::UpdateSelectionState() {
    UIColorModeBtn* flow = HighlightOf(colorModeFlowBtn);
    UIColorModeBtn* random = HighlightOf(colorModeRandomBtn);
    // Both go off first; in solid mode neither is lit again, and the swatch ring shows the choice
    // instead.
    if (flow) flow->DeselectState();
    if (random) random->DeselectState();
    if (currentMode == ColorMode::RANDOM && random) random->SelectState();
    if (currentMode == ColorMode::FLOW && flow) flow->SelectState();
}

// Asks the placer for the mode and leaves the button highlight to Update, which follows the
// palette. The swatch rings are cleared here because Update does not handle them.
void UIColorPanel::ClickedColorModeFlow() {
    if (controller->placer) controller->placer->SetColorMode("Flow");
    if (swatches) swatches->DeselectSwatches();
}

void UIColorPanel::ClickedColorModeRandom() {
    if (controller->placer) controller->placer->SetColorMode("Random");
    if (swatches) swatches->DeselectSwatches();
}

}  // namespace Orvane::Toppleyard
