#pragma once
// Build from here (FROM): while it is open, a tap on a domino makes the next run continue
// from it (the board's anchor), as runs continue from the last domino otherwise; a tap on
// the last domino goes back to that. The chosen domino is marked while the tool is open;
// the anchor holds until a run is added, the tools close or the track changes otherwise
// (see DominoPlacer::anchor).

#include "platform/Event.h"
#include "tools/BuildingTool.h"

namespace ty {
class MeshRenderer;
}

namespace Orvane::Toppleyard {

class BuildFrom : public BuildingTool {
public:
    ty::Event<>* screenTap = nullptr;  // taps on the room; set in the scene
    ty::MeshRenderer* mark = nullptr;  // shown on the chosen domino; set in the scene

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleScreenTap();
};

}  // namespace Orvane::Toppleyard
