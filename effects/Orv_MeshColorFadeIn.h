#pragma once
// Fades the first renderer of an object in from transparent, in real time.

#include "platform/Component.h"
#include "platform/Render.h"

namespace Orvane {

class Orv_MeshColorFadeIn : public ty::Component {
public:
    float fadeInDuration = 1.5f;
    float fadeInTime = 0;
    ty::MeshRenderer* myRenderer = nullptr;  // first renderer of the object or its descendants

    void Awake() override;
    // While the fade runs, alpha = clamp(time / duration); a duration of 0
    // never touches the colour; once done, nothing is touched again.
    void Update() override;
};

}  // namespace Orvane
