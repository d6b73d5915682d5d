#pragma once
// What one frame of the game in a window cost: the time of its parts on the steady clock,
// and what it asked of the GPU. The play session keeps its last frame's (PlaySession::
// lastCost); the page hands it to its script (toppleyard_frame_cost, app/web/BrowserPlay.h)
// for the phone benchmark (web-tests/bench/phone-frame.js). The times are measurements,
// never inputs: nothing the game does depends on them.

#include "app/UiDrawer.h"
#include "app/render/Renderer.h"

namespace Orvane::Toppleyard::app {

struct FrameCost {
    // Milliseconds, each part as the frame ran it; they add up to totalMs.
    double updateMs = 0;   // the window's events, the input and the world's frame up to drawing
    double sceneMs = 0;    // the render scene built from the world (SceneView)
    double renderMs = 0;   // the world drawn: the renderer's work and GL calls issued
    double uiMs = 0;       // the interface drawn: ImGui's frame and its GL calls issued
    double presentMs = 0;  // the image put on the screen (the blit) and shown
    double totalMs = 0;    // the whole frame
    bool drawn = false;    // whether the frame was drawn at all (the parts above are 0 if not)

    double gameSeconds = 0;  // game time the frame advanced
    int physicsSteps = 0;    // physics steps it ran

    FrameStats world;  // what the world's drawing asked of the GPU
    UiDrawStats ui;    // what the interface's did
};

// Milliseconds on the steady clock, from an origin of its own.
double SteadyMilliseconds();

}  // namespace Orvane::Toppleyard::app
