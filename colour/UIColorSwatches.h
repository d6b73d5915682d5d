#pragma once
// The palette swatches: one copy of the swatch template per palette colour, named by
// its index, in rows of swatchColumns; pressing one selects that solid colour.

#include <vector>

#include "platform/Component.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;
class ColorPal;

class UIColorSwatches : public ty::Component {
public:
    const ty::Prefab* swatchModel = nullptr;  // a button with a UISwatch; set in the scene
    float swatchSpacing = 58;                 // units from one swatch to the next in a row
    float rowSpacing = 58;                    // units from one row to the next
    int swatchColumns = 0;                    // swatches in a row; 0: all in one row

    // Rebuilds the swatches from the palette's colours.
    void UpdateSwatches(ColorPal* colorPal);
    // Puts the swatches in their rows again (after the columns changed).
    void PlaceSwatches();
    // Clears every swatch ring.
    void DeselectSwatches();
    const std::vector<ty::ui::Button*>& swatches() const { return buttons; }

    void Awake() override;
    void Start() override;

private:
    void HandleSwatchClick();
    void SelectCurrent();
    void ClearSwatches();

    SceneController* controller = nullptr;
    std::vector<ty::ui::Button*> buttons;
};

}  // namespace Orvane::Toppleyard
