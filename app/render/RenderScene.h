#pragma once
// What the renderer draws in one frame, as plain data. The game fills a RenderScene
// every frame; the renderer keeps no scene state of its own beyond GPU buffers.

#include <cstdint>
#include <vector>

#include "model/Types.h"

namespace Orvane::Toppleyard::app {

// A camera held like a phone: +z of its rotation looks forward, +y is up.
struct CameraView {
    Vec3 position{0.0f, 1.4f, -1.5f};
    Quat rotation;
    float verticalFovDegrees = 60.0f;
    float nearPlane = 0.03f;
    float farPlane = 30.0f;
};

// The main directional light, as the AR light estimate drives it.
struct MainLight {
    // The direction the light travels (from the light into the scene).
    Vec3 direction = ty::Normalize(Vec3{0.35f, -0.8f, 0.45f});
    // Brightness: 1 is a normally lit room.
    float intensity = 1.0f;
    // Colour temperature in kelvin; 6500 is neutral white.
    float temperatureKelvin = 6500.0f;
};

enum class DominoMaterial : std::uint8_t { Matte, Glossy, Wood };

// One domino: the pose of its body (the origin is the centre of its base; local x is the
// width, y the thickness, +z the height of the domino size the renderer was given), an
// sRGB colour with alpha and the material it is shaded with.
struct DominoInstance {
    Vec3 position;
    Quat rotation;
    Rgba color;
    DominoMaterial material = DominoMaterial::Glossy;
};

// A flat arrow lying on the floor at a pose, pointing along the pose's +z.
struct ArrowMark {
    ty::Pose pose;
    Rgba color{1.0f, 0.8f, 0.2f, 0.9f};
    float length = 0.12f;
};

// A mesh the caller builds (the curve editor's tube), in world space.
struct TubeMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    Rgba color{0.3f, 0.8f, 1.0f, 0.85f};
};

// A ring lying on the floor.
struct FloorRing {
    bool visible = false;
    ty::Pose pose;
    float radius = 0.06f;
    Rgba color{1.0f, 1.0f, 1.0f, 0.85f};
};

// The translucent mat under the scene holder.
struct BoardMat {
    bool visible = false;
    ty::Pose pose;
    float diameter = 1.2f;
    Rgba color{1.0f, 1.0f, 1.0f, 0.12f};
};

struct ShadowSettings {
    bool enabled = true;
    // The area the shadow map covers: a sphere around focus. A radius <= 0 fits it to
    // the dominoes of the frame.
    Vec3 focus;
    float radius = 1.0f;
};

struct RenderScene {
    CameraView camera;
    MainLight light;
    ShadowSettings shadows;
    // Standing and falling dominoes; those with alpha < 1 are drawn as translucent.
    std::vector<DominoInstance> dominoes;
    // Preview dominoes of the open tool, drawn translucent after everything opaque.
    std::vector<DominoInstance> previewDominoes;
    std::vector<ArrowMark> arrows;
    std::vector<TubeMesh> tubes;
    // The floor cursor (a thin ring) and the placement marker (a ring with a chevron).
    FloorRing floorCursor;
    FloorRing placementMarker;
    BoardMat board;
    // The simulated room behind everything; without it the image is transparent where
    // nothing is drawn (a camera image shows through).
    bool drawRoom = true;
};

}  // namespace Orvane::Toppleyard::app
