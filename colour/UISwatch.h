#pragma once
// One swatch of the colour panel: a colour fill and a ring behind it that
// shows selection.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class UISwatch : public ty::Component {
public:
    ty::ui::Image* swatchBG = nullptr;  // the selection ring
    ty::ui::Image* swatch = nullptr;    // the colour fill
    const ty::Rgba transparent{0, 0, 0, 0};

    void SetColor(ty::Rgba color);
    void SelectState();    // ring opaque white
    void DeselectState();  // ring transparent

    void Awake() override;  // starts deselected
};

}  // namespace Orvane::Toppleyard
