#pragma once
// What the player sees, drawn into an offscreen target: the world through SceneView
// and the renderer, then the interface over it. The window shows the target; a
// screenshot reads it back.

#include <memory>
#include <string>

#include "app/FrameCost.h"
#include "app/SceneView.h"
#include "app/UiDrawer.h"
#include "app/render/Image.h"
#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"

namespace Orvane::Toppleyard {
class Game;
}

namespace Orvane::Toppleyard::app {

class GameView {
public:
    // Needs a current GL 3.3 context; the target is width x height (the game's screen). The
    // room and the domino size are the renderer's (Renderer::Create).
    [[nodiscard]] static std::unique_ptr<GameView> Create(int width, int height,
                                                          const ty::RoomGeometry& room,
                                                          Vec3 dominoSize,
                                                          std::string* error = nullptr);

    // Makes the target width x height (the game's screen changed); false with a message
    // when the new one cannot be made (the old one stays).
    bool Resize(int width, int height, std::string* error = nullptr);
    // Draws the world and the interface into the target.
    void Render(Game& game, const UiHighlight& highlight = {});
    // Render, then read the image back (top row first).
    Image Capture(Game& game, const UiHighlight& highlight = {});
    // Draws what a recording of the game shows: the world without the building aids (the
    // floor cursor, the aim of a finger that is not there, and the marker where the next
    // run would attach), and of the interface only the elements on `overlay` and under it
    // (null: none). On a target of another shape than the game's screen the overlay keeps
    // its shape: it is drawn at the scale that fits, from the top left.
    void RenderRecording(Game& game, const ty::Object* overlay);

    // What the last Render cost: its scene, render and ui parts and what it asked of the
    // GPU (the other fields are the caller's to fill).
    const FrameCost& lastCost() const { return cost_; }

    const RenderTarget& target() const { return *target_; }
    const RenderScene& lastScene() const { return sceneView_.scene(); }
    Renderer& renderer() { return *renderer_; }

private:
    GameView() = default;

    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<UiDrawer> ui_;
    SceneView sceneView_;
    FrameCost cost_;
};

// Screenshots for scripts and the demo: the GL context (a hidden window) and the view
// are made on the first shot and kept.
class OffscreenShots {
public:
    OffscreenShots();
    ~OffscreenShots();
    // Writes what the player sees as PNG (parent folders are made); false with a message.
    bool Save(Game& game, const std::string& path, std::string* error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Orvane::Toppleyard::app
