#pragma once
// A ready-made scene for screenshots, benchmarks and inspection: dominoes standing in
// a curve on the floor, seen by a camera held like a phone.

#include <string>

#include "app/render/RenderScene.h"

namespace Orvane::Toppleyard::app {

// A colour of the rainbow, t in [0, 1) once round (sRGB, saturated but soft).
Rgba RainbowColor(float t);

// The rotation of a standing domino body whose broad face looks along the heading
// (degrees about +y; 0 looks along +z).
Quat StandingRotation(float headingDegrees);

// count dominoes standing 0.024 m apart on an S-shaped curve around the origin, in
// rainbow order; camera 1.4 m high, 1.5 m before the board, looking down at it.
RenderScene MakeDemoScene(int count = 300);

}  // namespace Orvane::Toppleyard::app
