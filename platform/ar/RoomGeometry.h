#pragma once
// The simulated room that stands in for the camera image on a desktop: a floor at
// y = 0, four walls, a ceiling and furniture made of axis-aligned boxes. Plain data,
// empty until filled (the authored scene holds the room the game runs in); the renderer
// draws it and the simulated AR provider tests rays against it (only the floor and the
// surfaces listed in `surfaces` are detectable planes; the rest of the furniture only
// hides what lies behind it).

#include <string>
#include <vector>

#include "platform/Math.h"

namespace ty {

// An axis-aligned box: centre and full size in metres, an sRGB colour.
struct RoomBox {
    Vec3 center;
    Vec3 size;
    Rgba color;
};

// One piece of furniture: a name and the boxes it is built from.
struct RoomFurniture {
    std::string name;
    std::vector<RoomBox> boxes;
};

// The look of the floor: planks of wood running along x, in two alternating tones.
struct FloorLook {
    Rgba plankLight;
    Rgba plankDark;
    float plankWidth = 0;   // across the planks (z), metres
    float plankLength = 0;  // along the planks (x), metres
};

// A flat rug lying on the floor (part of the floor for hit tests).
struct RoomRug {
    Vec3 center;
    float sizeX = 0, sizeZ = 0;
    Rgba color;
    Rgba border;
    float borderWidth = 0;
};

// A bright rectangle on a wall (a window onto daylight). wallIndex: 0 = -z wall,
// 1 = +z wall, 2 = -x wall, 3 = +x wall. u runs along the wall, v is the height.
struct RoomWindow {
    int wallIndex = 0;
    float uCenter = 0, vCenter = 0;
    float width = 0, height = 0;
    Rgba color;
};

// A horizontal surface of a piece of furniture that plane detection can find as
// a plane of its own (a table top): the rectangle of size sizeX x sizeZ centred on
// `center`, at the height center.y. It lies on the top face of box `box` of
// furniture `furniture` (indices into RoomGeometry::furniture and its boxes).
struct RoomSurface {
    std::string name;
    Vec3 center;
    float sizeX = 0, sizeZ = 0;
    int furniture = -1;
    int box = -1;

    bool Contains(float x, float z) const {
        return x >= center.x - sizeX * 0.5f && x <= center.x + sizeX * 0.5f &&
               z >= center.z - sizeZ * 0.5f && z <= center.z + sizeZ * 0.5f;
    }
};

struct RoomGeometry {
    // The floor, called floorName: the rectangle [floorMin.x, floorMax.x] x
    // [floorMin.z, floorMax.z] at y = 0.
    std::string floorName;
    Vec3 floorMin;
    Vec3 floorMax;
    float wallHeight = 0;
    FloorLook floor;
    RoomRug rug;
    Rgba wallColor;
    Rgba skirtingColor;
    float skirtingHeight = 0;
    Rgba ceilingColor;
    std::vector<RoomWindow> windows;
    std::vector<RoomFurniture> furniture;
    // Detectable horizontal surfaces besides the floor.
    std::vector<RoomSurface> surfaces;

    // True when (x, z) lies on the floor rectangle.
    bool OnFloor(float x, float z) const {
        return x >= floorMin.x && x <= floorMax.x && z >= floorMin.z && z <= floorMax.z;
    }
};

}  // namespace ty
