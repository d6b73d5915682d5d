// Parts of the scene that later subsystems fill in.

#include "scene/Scene.h"

namespace Orvane::Toppleyard {

void BuildTrackDialogs(ty::World&, SceneContent&) {}
void BuildPreferences(ty::World&, SceneContent&) {}

}  // namespace Orvane::Toppleyard
