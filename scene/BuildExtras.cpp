// Parts of the scene that later subsystems fill in.

#include "scene/Scene.h"

namespace Orvane::Toppleyard {

void BuildPlayback(ty::World&, SceneContent&) {}

}  // namespace Orvane::Toppleyard
