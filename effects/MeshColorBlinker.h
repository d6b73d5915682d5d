#pragma once
// Fades a renderer's colour out and back in, over and over, in game time.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace Orvane::Toppleyard {

class MeshColorBlinker : public ty::Component {
public:
    ty::Object* target = nullptr;  // the object of the first renderer found at creation
    ty::Rgba colorOn;              // the renderer's colour before the first frame
    ty::Rgba colorOff;             // the same with alpha 0

    void Awake() override;
    void Start() override;

private:
    ty::Sequence Blink();
};

}  // namespace Orvane::Toppleyard
