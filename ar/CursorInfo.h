#pragma once
// The shared floor cursor position: where the ray from the screen centre
// last met the floor. (0, 0, 0) until the floor is first hit.

#include "model/Types.h"
#include "platform/Component.h"

class CursorInfo : public ty::Component {
public:
    ty::Vec3 floorCursorPosition;
};
