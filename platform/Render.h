#pragma once
// What the renderer draws: renderers with their own material instance,
// lights and cameras. The front end reads these components each frame.

#include <cstdint>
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

// What a renderer draws: a box, a custom mesh (a tube) that comes with its data, or, from
// kFirstOwnMeshKind on, a shape the application names and its front end draws.
enum class MeshKind : std::uint16_t { Box = 0, Custom = 1 };
inline constexpr MeshKind kFirstOwnMeshKind = static_cast<MeshKind>(16);

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    std::uint64_t version = 0;  // bumped by whoever changes the data
};

class MeshRenderer;

// What changed among a world's mesh renderers since the one view that keeps a copy of them
// (the front end's render scene) last took the lists, so that the view patches its copy
// instead of visiting every renderer each frame. Nothing is listed until a view listens
// (World::ListenRendererChanges). Filled by the renderers; read and emptied by the view.
struct RendererChanges {
    // A renderer's view slot when the view holds none for it.
    static constexpr std::uint32_t kNoSlot = ~0u;
    // The view that takes the lists; any other view rebuilds from every renderer.
    std::uint64_t listener = 0;
    std::uint64_t lastListener = 0;
    // Everything changed (the lists overflowed, or poses were forgotten wholesale): the
    // view rebuilds from every renderer and clears every renderer's slot.
    bool all = false;
    // Renderers that became live or stopped being live, moved (or sit under an object that
    // moved) or changed their look, once each; null where one was destroyed since.
    std::vector<MeshRenderer*> changed;
    // The view slots of renderers destroyed since: their renderers are gone.
    std::vector<std::uint32_t> freed;
};

// Draws a mesh at its object's world pose with its own material instance:
// changing one renderer's colour never changes another's.
//
// A view keeps what it drew and patches it from RendererChanges: whoever changes the look
// of a live renderer (mesh, material, size, custom data) in a frame after the one it came
// alive in calls LookChanged(), or the view keeps drawing the old look. Moves, enabling,
// disabling and destruction are noted by the engine.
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

    // Lists the renderer for the world's view (once until the view takes the list); free
    // while no view listens.
    void LookChanged();
    // Where the listening view keeps this renderer; kNoSlot when nowhere. Written by the
    // view only.
    std::uint32_t viewSlot = RendererChanges::kNoSlot;

    void OnEnable() override { LookChanged(); }
    void OnDisable() override { LookChanged(); }
    void OnDestroy() override;

private:
    static void ForgetPosesUnder(const Object& o);
    bool Listed(const RendererChanges& changes) const {
        return listedAt_ < changes.changed.size() && changes.changed[listedAt_] == this;
    }
    mutable Pose pose_;
    mutable bool poseKnown_ = false;
    std::uint32_t listedAt_ = 0;  // its index in RendererChanges::changed, when listed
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
