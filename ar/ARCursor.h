#pragma once
// The readiness cursor of the stand-alone placer: a text label coloured by
// whether a surface lies under the centre of the screen.

#include "platform/Component.h"
#include "platform/Math.h"

namespace ty::ui {
class Label;
}

namespace Orvane::ARUtils {

class ARCursor : public ty::Component {
public:
    ty::Rgba notReadyColor{1, 0.35f, 0.3f, 1};  // while no surface is found; set in the scene
    ty::Rgba readyColor{0.4f, 1, 0.5f, 1};      // while a surface is under the screen centre
    // The first text label on this object or its children (also inactive ones),
    // found at creation.
    ty::ui::Label* cursor = nullptr;

    // Colours the label; on every call, even when the state is unchanged.
    void SetReadyState(bool ready);

    void Awake() override;
    void Start() override;
};

}  // namespace Orvane::ARUtils
