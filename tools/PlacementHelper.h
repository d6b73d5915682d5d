#pragma once
// Lays out preview dominoes of a list of preset curves once, around the world
// origin (white, strength 0.03 at each preset's start to 1 at its end). The
// copies are kept for the life of the helper.

#include <vector>

#include "platform/Component.h"
#include "platform/World.h"

namespace ty {
class SplineUser;
}

namespace Orvane::Toppleyard {

class SceneController;

class PlacementHelper : public ty::Component {
public:
    std::vector<ty::SplineUser*> presets;
    ty::Object* previewHolder = nullptr;

    std::size_t previewCount() const { return previewObjects.size(); }
    const std::vector<ty::Object*>& copies() const { return previewObjects; }

    void Awake() override;
    void Start() override;

private:
    std::vector<ty::Object*> previewObjects;
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
