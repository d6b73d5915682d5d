#pragma once
// Fading a panel group in and out.

#include "platform/ui/Ui.h"

namespace Orvane {

class Faders {
public:
    // Alpha to 1 over `duration` (quartic ease-out); input is taken at once.
    static void FadeInPanelGroup(ty::ui::PanelGroup* group, float duration);
    // Alpha to 0 over `duration` (quartic ease-out); input is refused at once.
    static void FadeOutPanelGroup(ty::ui::PanelGroup* group, float duration);
};

}  // namespace Orvane
