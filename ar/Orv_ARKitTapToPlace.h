#pragma once
// Keeps the screen from going to sleep while the game runs.

#include "platform/Component.h"

namespace Orvane {

class Orv_ARKitTapToPlace : public ty::Component {
public:
    void Start() override;
};

}  // namespace Orvane
