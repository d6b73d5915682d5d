#pragma once
// The smooth-line and custom-curve editor: the curve's end point (and for the
// custom curve its control point) follow the floor cursor in phases.

#include "platform/Component.h"

namespace Orvane::Toppleyard {

class CurveEditor : public ty::Component {
public:
    bool skipPhase2 = false;  // on for the smooth line: end point only
};

}  // namespace Orvane::Toppleyard
