#pragma once
// The preset shapes of the building tools and the templates of the other tools.
// Every preset starts at the origin of the space it is sampled in and leaves
// it along +z.

#include "platform/Component.h"
#include "platform/World.h"
#include "platform/spline/SplineComponents.h"

namespace Orvane::Toppleyard {

class SplineTemplates : public ty::Component {
public:
    ty::SplineUser* curveRight = nullptr;       // CURVERIGHTLARGE
    ty::SplineUser* curveLeft = nullptr;        // CURVELEFTLARGE
    ty::SplineUser* curveLeftSm = nullptr;      // CURVELEFTMEDIUM
    ty::SplineUser* curveRightSm = nullptr;     // CURVERIGHTMEDIUM
    ty::SplineUser* curveLeftTiny = nullptr;    // CURVELEFTSMALL
    ty::SplineUser* curveRightTiny = nullptr;   // CURVERIGHTSMALL
    const ty::Prefab* curveEditable = nullptr;  // LINESMOOTH and CURVECUSTOM: a whole tool object
    ty::SplineUser* straight1 = nullptr;        // STRAIGHT
    // Whole tool objects of the other tools (tools/ToolTable).
    const ty::Prefab* diamond = nullptr;    // DIAMOND
    const ty::Prefab* eraser = nullptr;     // ERASE
    const ty::Prefab* buildFrom = nullptr;  // FROM
};

}  // namespace Orvane::Toppleyard
