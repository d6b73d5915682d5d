#pragma once
// Curves of the building tools' shapes. Every one starts at the origin of its
// local space heading +z with +y up, so its samples are relative to the start
// of a run.

#include "platform/spline/SplineCurve.h"

namespace ty {

// A straight line from the origin to (0, 0, length). A length that is not
// positive gives a curve of length 0 at the origin.
SplineCurve MakeStraight(float length);

// A circular arc of the given radius turning through angleDegrees, to +x when
// right is true and to -x otherwise (seen from above with +y up and +z ahead,
// +x is to the right). Built of cubic segments of at most 45 degrees, so its
// length is within a relative 1e-5 of radius * angle. A negative angle turns to
// the other side; angles beyond 20 turns are cut to 20 turns (7200 degrees); a
// radius or angle that is zero or not finite gives a curve of length 0 at the
// origin heading +z.
SplineCurve MakeArc(float radius, float angleDegrees, bool right);

// The editable three-point curve: point 0 at the origin pinned to leave along
// +z, point 1 the control point the curve passes through, point 2 the end.
SplineCurve MakeEditableCurve(Vec3 controlPoint, Vec3 endPoint);

// Indices of the editable curve's movable points.
inline constexpr std::size_t kEditableControlIndex = 1;
inline constexpr std::size_t kEditableEndIndex = 2;

}  // namespace ty
