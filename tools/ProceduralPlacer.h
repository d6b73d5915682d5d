#pragma once
// The diamond tool: generates the pattern, previews it at the end of the
// track and hands it to the board on confirm.

#include <vector>

#include "model/Domino.h"
#include "platform/Component.h"

namespace Orvane::Toppleyard {

class ProceduralPlacer : public ty::Component {
public:
    std::vector<Domino> layout;  // the pattern, relative to the start of the run
};

}  // namespace Orvane::Toppleyard
