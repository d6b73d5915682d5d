#pragma once
// The placement marker: while on, a marker sits on the last domino of the
// track and shows where the next run will start.

#include "platform/Component.h"
#include "platform/World.h"

namespace Orvane::Toppleyard {

class SceneController;

class UIWorldSpace : public ty::Component {
public:
    const ty::Prefab* placementModel = nullptr;  // copied to make the marker; set in the scene
    ty::Object* placementClone = nullptr;        // the marker, a child of the scene holder
    bool placementShowing = false;
    bool isOn = false;  // whether the marker should be shown; other components set it

    void ShowPlacement();
    void HidePlacement();
    // Puts the marker on the last domino's world pose.
    void UpdatePlacement();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
