#pragma once
// Sits on each toggle of the segment menu: the tool the toggle selects.

#include "model/Domino.h"
#include "platform/Component.h"

namespace Orvane::Toppleyard {

class UISegmentMenuItem : public ty::Component {
public:
    ToolMode toolMode = ToolMode::NONE;
};

}  // namespace Orvane::Toppleyard
