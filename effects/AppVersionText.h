#pragma once
// Shows "v" and the application version on a label.

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane {

class AppVersionText : public ty::Component {
public:
    ty::ui::Label* version = nullptr;  // set in the scene; else the label on this object

    void Start() override;
};

}  // namespace Orvane
