#pragma once
// The straight and preset-curve tool: previews its shape at the end of the
// track and hands it to the board on confirm.

#include "platform/Component.h"

namespace ty {
class SplineUser;
}

namespace Orvane::Toppleyard {

class SplinePlacer : public ty::Component {
public:
    ty::SplineUser* spline = nullptr;  // the shape; set by the board on each copy
};

}  // namespace Orvane::Toppleyard
