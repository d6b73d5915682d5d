#pragma once
// The domino materials with the current choice, and the scene's shadows.

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Render.h"

namespace Orvane::Toppleyard {

class Quality : public ty::Component {
public:
    std::vector<ty::Material> materials;  // set in the scene
    ty::Event<> onMaterialChanged;

    // A valid index becomes current and the change is announced (also when it
    // is the same index); any other index is ignored.
    void SetMaterial(int newIdx);
    const ty::Material& GetCurrentMaterial() const;
    int currentMaterial() const { return currentMaterialIdx; }
    // Hard shadows only <-> none (from all shadows: hard shadows only).
    void ToggleShadows();

private:
    void HandleMaterialChanged();
    int currentMaterialIdx = 0;
};

}  // namespace Orvane::Toppleyard
