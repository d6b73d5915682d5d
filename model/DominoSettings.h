#pragma once
// The spacing constants of a track, read by the pattern generator and the building tools.

#include "platform/Component.h"

namespace Orvane::Toppleyard {

// The scene component that holds the spacing constants; the pattern
// generator and the tools read whatever it holds.
class DominoSettings : public ty::Component {
public:
    float domDistance = 0.019f;
    float domWidthGap = 0.006f;
    float domWidth = 0.024f;
};

}  // namespace Orvane::Toppleyard
