#pragma once
// The domino's size and the spacing constants of a track, read by the pattern generator and
// the building tools.

#include "platform/Component.h"

namespace Orvane::Toppleyard {

// The size of a domino in metres. The one place it is written: the spacing constants, the
// scene's domino template with its body, and the box the renderer draws are made from it.
struct DominoSize {
    float width;      // across the run
    float height;     // standing up
    float thickness;  // along the run
};
inline constexpr DominoSize kDominoSize{0.024f, 0.048f, 0.0075f};

// The scene component that holds the spacing constants; the pattern
// generator and the tools read whatever it holds.
class DominoSettings : public ty::Component {
public:
    float domDistance = 0.019f;  // metres from one domino to the next along a run
    float domWidthGap = 0.006f;  // sideways gap in metres between neighbours in one row
    float domWidth = kDominoSize.width;
};

}  // namespace Orvane::Toppleyard
