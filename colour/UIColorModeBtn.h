#pragma once
// The highlight behind a colour-mode button.

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class UIColorModeBtn : public ty::Component {
public:
    ty::ui::Image* background = nullptr;  // set in the scene

    void SelectState();    // white; logs "SELECT"
    void DeselectState();  // transparent

    void Awake() override;  // starts transparent
};

}  // namespace Orvane::Toppleyard
