#pragma once
// Pulses a label's alpha between 0.2 and 0.6 (period pi/2 s of game time).

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class TextColorBlinker : public ty::Component {
public:
    ty::ui::Label* target = nullptr;  // first label of the object or its descendants

    void Awake() override;
    void Update() override;
};

}  // namespace Orvane::Toppleyard
