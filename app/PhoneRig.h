#pragma once
// The phone held in the room: turning it (look around), walking and raising or
// lowering it. It works on the camera object's pose as it is each time, so a pose set
// elsewhere (a script's `camera`) is simply where the next move starts from.

#include "model/Types.h"

namespace ty {
class Object;
struct RoomGeometry;
}  // namespace ty

namespace Orvane::Toppleyard::app {

class PhoneRig {
public:
    static constexpr float kDegreesPerPixel = 0.18f;
    static constexpr float kWalkSpeed = 1.2f;   // metres per second
    static constexpr float kLiftSpeed = 0.8f;   // metres per second
    static constexpr float kMinHeight = 0.25f;  // metres above the floor
    static constexpr float kMaxHeight = 2.3f;

    // Moves the camera object inside the room's floor rectangle (the room is not kept).
    PhoneRig(ty::Object* camera, const ty::RoomGeometry& room);

    // Turns by screen pixels: x turns right, y tilts down (as dragging the room would).
    void Look(float dxPixels, float dyPixels);
    // Moves along the view's heading (forward, right) and up, in metres; stays inside
    // the room and between the height limits.
    void Move(float forward, float right, float up);

private:
    ty::Object* camera_;
    // The floor rectangle the phone stays over, already drawn in from the walls.
    Vec3 min_, max_;
};

}  // namespace Orvane::Toppleyard::app
