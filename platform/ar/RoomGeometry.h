#pragma once
// The simulated room that stands in for the camera image on a desktop: a floor at
// y = 0, four walls, a ceiling and furniture made of axis-aligned boxes. Plain data;
// the renderer draws it and the simulated AR provider tests rays against it (only
// the floor and the surfaces listed in `surfaces` are detectable planes; the rest
// of the furniture only hides what lies behind it).

#include <string>
#include <vector>

#include "platform/Math.h"

namespace ty {

// An axis-aligned box: centre and full size in metres, an sRGB colour.
struct RoomBox {
    Vec3 center;
    Vec3 size;
    Rgba colour;
};

// One piece of furniture: a name and the boxes it is built from.
struct RoomFurniture {
    std::string name;
    std::vector<RoomBox> boxes;
};

// The look of the floor: planks of wood running along x, in two alternating tones.
struct FloorLook {
    Rgba plankLight{0.72f, 0.55f, 0.38f};
    Rgba plankDark{0.62f, 0.45f, 0.30f};
    float plankWidth = 0.14f;  // across the planks (z), metres
    float plankLength = 1.2f;  // along the planks (x), metres
};

// A flat rug lying on the floor (part of the floor for hit tests).
struct RoomRug {
    Vec3 center;
    float sizeX = 0, sizeZ = 0;
    Rgba colour;
    Rgba border;
    float borderWidth = 0.08f;
};

// A bright rectangle on a wall (a window onto daylight). wallIndex: 0 = -z wall,
// 1 = +z wall, 2 = -x wall, 3 = +x wall. u runs along the wall, v is the height.
struct RoomWindow {
    int wallIndex = 1;
    float uCenter = 0, vCenter = 1.5f;
    float width = 1.2f, height = 1.1f;
    Rgba colour{0.85f, 0.92f, 1.0f};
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
    // The floor "Floor": the rectangle [floorMin.x, floorMax.x] x [floorMin.z, floorMax.z]
    // at y = 0.
    std::string floorName = "Floor";
    Vec3 floorMin{-3.0f, 0.0f, -2.0f};
    Vec3 floorMax{3.0f, 0.0f, 3.0f};
    float wallHeight = 2.6f;
    FloorLook floor;
    RoomRug rug;
    Rgba wallColour{0.86f, 0.83f, 0.78f};
    Rgba skirtingColour{0.95f, 0.94f, 0.92f};
    float skirtingHeight = 0.08f;
    Rgba ceilingColour{0.95f, 0.95f, 0.94f};
    std::vector<RoomWindow> windows;
    std::vector<RoomFurniture> furniture;
    // Detectable horizontal surfaces besides the floor.
    std::vector<RoomSurface> surfaces;

    // True when (x, z) lies on the floor rectangle.
    bool OnFloor(float x, float z) const {
        return x >= floorMin.x && x <= floorMax.x && z >= floorMin.z && z <= floorMax.z;
    }
};

// The living room the desktop game runs in: 6 m x 5 m, a rug in the middle, a sofa
// against the far wall, a coffee table, a shelf, a side table and a plant.
inline RoomGeometry DefaultRoom() {
    RoomGeometry room;
    room.rug =
        RoomRug{{0.5f, 0.0f, 1.75f}, 2.2f, 1.3f, {0.58f, 0.52f, 0.47f}, {0.62f, 0.33f, 0.24f}};
    room.windows = {RoomWindow{1, -1.2f, 1.45f, 1.3f, 1.2f, {0.88f, 0.94f, 1.0f}},
                    RoomWindow{3, 0.6f, 1.45f, 1.1f, 1.2f, {0.88f, 0.94f, 1.0f}}};

    const Rgba sofaFabric{0.42f, 0.47f, 0.44f};
    const Rgba sofaCushion{0.50f, 0.55f, 0.51f};
    const Rgba darkWood{0.33f, 0.22f, 0.15f};
    const Rgba lightWood{0.70f, 0.56f, 0.40f};
    const Rgba white{0.92f, 0.91f, 0.88f};

    RoomFurniture sofa{"Sofa",
                       {
                           {{0.4f, 0.22f, 2.55f}, {2.1f, 0.28f, 0.85f}, sofaFabric},    // base
                           {{0.4f, 0.40f, 2.50f}, {1.8f, 0.10f, 0.70f}, sofaCushion},   // seat
                           {{0.4f, 0.62f, 2.88f}, {2.1f, 0.55f, 0.22f}, sofaFabric},    // back
                           {{-0.55f, 0.40f, 2.55f}, {0.2f, 0.36f, 0.85f}, sofaFabric},  // arm
                           {{1.35f, 0.40f, 2.55f}, {0.2f, 0.36f, 0.85f}, sofaFabric},   // arm
                           {{-0.5f, 0.04f, 2.2f}, {0.06f, 0.08f, 0.06f}, darkWood},     // feet
                           {{1.3f, 0.04f, 2.2f}, {0.06f, 0.08f, 0.06f}, darkWood},
                           {{-0.5f, 0.04f, 2.9f}, {0.06f, 0.08f, 0.06f}, darkWood},
                           {{1.3f, 0.04f, 2.9f}, {0.06f, 0.08f, 0.06f}, darkWood},
                       }};
    RoomFurniture table{"CoffeeTable",
                        {
                            {{2.0f, 0.42f, 1.0f}, {0.9f, 0.05f, 0.6f}, lightWood},  // top
                            {{1.6f, 0.2f, 0.75f}, {0.05f, 0.4f, 0.05f}, lightWood},
                            {{2.4f, 0.2f, 0.75f}, {0.05f, 0.4f, 0.05f}, lightWood},
                            {{1.6f, 0.2f, 1.25f}, {0.05f, 0.4f, 0.05f}, lightWood},
                            {{2.4f, 0.2f, 1.25f}, {0.05f, 0.4f, 0.05f}, lightWood},
                            {{1.85f, 0.49f, 1.05f}, {0.22f, 0.08f, 0.16f}, {0.75f, 0.35f, 0.25f}},
                        }};
    RoomFurniture shelf{"Shelf",
                        {
                            {{-2.82f, 0.9f, 0.6f}, {0.36f, 1.8f, 0.04f}, white},  // side
                            {{-2.82f, 0.9f, 1.6f}, {0.36f, 1.8f, 0.04f}, white},  // side
                            {{-2.82f, 0.02f, 1.1f}, {0.36f, 0.04f, 1.0f}, white},
                            {{-2.82f, 0.6f, 1.1f}, {0.36f, 0.03f, 1.0f}, white},
                            {{-2.82f, 1.2f, 1.1f}, {0.36f, 0.03f, 1.0f}, white},
                            {{-2.82f, 1.78f, 1.1f}, {0.36f, 0.04f, 1.0f}, white},
                            {{-2.85f, 0.74f, 0.85f}, {0.22f, 0.25f, 0.30f}, {0.65f, 0.25f, 0.22f}},
                            {{-2.85f, 0.72f, 1.2f}, {0.22f, 0.21f, 0.25f}, {0.25f, 0.38f, 0.60f}},
                            {{-2.85f, 1.32f, 1.0f}, {0.22f, 0.20f, 0.40f}, {0.85f, 0.70f, 0.30f}},
                        }};
    RoomFurniture plant{"Plant",
                        {
                            {{-2.5f, 0.18f, 2.6f}, {0.34f, 0.36f, 0.34f}, {0.78f, 0.45f, 0.32f}},
                            {{-2.5f, 0.62f, 2.6f}, {0.52f, 0.55f, 0.52f}, {0.28f, 0.50f, 0.26f}},
                            {{-2.45f, 0.98f, 2.55f}, {0.34f, 0.30f, 0.34f}, {0.34f, 0.58f, 0.30f}},
                        }};
    RoomFurniture sideTable{"SideTable",
                            {
                                {{-2.0f, 0.55f, -1.2f}, {0.45f, 0.04f, 0.45f}, darkWood},
                                {{-2.0f, 0.27f, -1.2f}, {0.06f, 0.52f, 0.06f}, darkWood},
                                {{-2.0f, 0.02f, -1.2f}, {0.3f, 0.04f, 0.3f}, darkWood},
                            }};
    room.furniture = {sofa, table, shelf, plant, sideTable};
    // The coffee table's top is a second plane once the camera has looked at it.
    const RoomBox& top = table.boxes[0];
    room.surfaces = {RoomSurface{"CoffeeTableTop",
                                 {top.center.x, top.center.y + top.size.y * 0.5f, top.center.z},
                                 top.size.x,
                                 top.size.z,
                                 1,
                                 0}};
    return room;
}

}  // namespace ty
