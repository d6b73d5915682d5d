#pragma once
// Draws a RenderScene with OpenGL 3.3 core or OpenGL ES 3.0: the simulated room, the dominoes (one
// instanced draw call however many there are, each the box of the domino size the
// renderer was given), shadows from the main light, the translucent previews and the floor
// marks of the tools. A frame runs in passes: the shadow map (the opaque dominoes' depth
// from the light), the opaque dominoes front to back, the room behind them, then the
// translucent layer (floor marks, tubes, translucent and preview dominoes back to front).
// Uniform locations are looked up once when the programs are built, and the frame's
// uniforms are set only when they change; the instance streams are uploaded only when the
// dominoes or the eye moved, or a domino changed its colour or material.

#include <cstdint>
#include <memory>
#include <string>

#include "app/render/RenderScene.h"
#include "platform/ar/RoomGeometry.h"

namespace Orvane::Toppleyard::app {

class RenderTarget;

// What the last frame asked of the GPU. The calls must not grow with the dominoes; the
// triangles do, by the domino mesh's for each domino in each pass it is drawn in.
struct FrameStats {
    int drawCalls = 0;
    int bufferUploads = 0;  // none when the frame shows what the last showed
    int opaqueDominoes = 0;
    int translucentDominoes = 0;
    // The triangles the draw calls draw: an instanced call's mesh times its instances.
    std::int64_t triangles = 0;
};

class Renderer {
public:
    // Builds the programs and meshes in the current GL context for the room drawn behind
    // the scene and the size of a domino (its extent in the body's axes: x the width,
    // y the thickness, z the height); on failure returns null and sets error (shader
    // compile or link log).
    [[nodiscard]] static std::unique_ptr<Renderer> Create(const ty::RoomGeometry& room,
                                                          Vec3 dominoSize,
                                                          std::string* error = nullptr);

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The room drawn behind the scene.
    void SetRoom(const ty::RoomGeometry& room);
    const ty::RoomGeometry& Room() const;

    // Draws the scene into the target (full viewport, aspect from its size) and
    // resolves it, so the target is ready to be shown or read back.
    void Render(const RenderScene& scene, RenderTarget& target);

    const FrameStats& LastFrameStats() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Orvane::Toppleyard::app
