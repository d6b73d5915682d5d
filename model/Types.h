#pragma once
// The game's maths types are the engine's: one vector, rotation and colour type
// across every layer.

#include "platform/Math.h"

namespace Orvane::Toppleyard {

using Vec3 = ty::Vec3;
using Quat = ty::Quat;
using Rgba = ty::Rgba;

}  // namespace Orvane::Toppleyard
