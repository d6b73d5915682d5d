#pragma once
// What the renderer draws: renderers with their own material instance,
// lights and cameras. The front end reads these components each frame.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace ty {

// The surface look of a material; the renderer shades each kind differently.
enum class Shading { Matte, Glossy, Wood, Unlit };

struct Material {
    std::string name;
    Shading shading = Shading::Matte;
    Rgba color{1, 1, 1, 1};
    // Named colour properties ("_EmissionColor", ...): a few at most, and none on most
    // materials, so a list (smaller than a map when empty).
    std::vector<std::pair<std::string, Rgba>> colors;

    Rgba GetColor(std::string_view property) const {
        for (const auto& [key, c] : colors) {
            if (key == property) return c;
        }
        return {0, 0, 0, 0};
    }
    void SetColor(std::string_view property, Rgba c) {
        for (auto& [key, value] : colors) {
            if (key == property) {
                value = c;
                return;
            }
        }
        colors.emplace_back(std::string(property), c);
    }
};

// The shapes the renderer knows. Custom meshes (a tube) come with their data.
enum class MeshKind { Domino, PreviewDomino, Arrow, Cursor, Marker, Board, Box, Custom };

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    std::uint64_t version = 0;  // bumped by whoever changes the data
};

// Draws a mesh at its object's world pose with its own material instance:
// changing one renderer's colour never changes another's.
class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Material material;
    Vec3 size{1, 1, 1};  // extent of a Box, in the object's local axes
    std::shared_ptr<MeshData> custom;

    // The object's world pose as of the last RefreshPoses of its world:
    // worked out again only for the renderers under an object that moved.
    Pose WorldPose() const;
    // Marks the renderers whose objects moved (or sit under one that moved)
    // since the last call; call it before a pass of WorldPose.
    static void RefreshPoses(World& world);

private:
    static void ForgetPosesUnder(const Object& o);
    mutable Pose pose_;
    mutable bool poseKnown_ = false;
};

// A light with an intensity and a colour temperature (kelvin); it shines
// along its object's forward axis.
class Light : public Component {
public:
    float intensity = 1.0f;
    float colorTemperature = 6500.0f;
    bool directional = true;
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// A perspective camera looking along its object's forward axis.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.02f;
    float farClip = 60.0f;

    // A ray from the camera through a viewport point ((0,0) bottom left,
    // (1,1) top right) or a screen pixel (origin at the bottom left).
    Ray ViewportPointToRay(float vx, float vy, float aspect) const;
    Ray ScreenPointToRay(Vec3 pixel, int screenWidth, int screenHeight) const;
    // The pixel (origin at the bottom left) where a world point appears;
    // z is the distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const;
};

}  // namespace ty
