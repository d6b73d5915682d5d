#pragma once
// The game in a browser page (the web build only). The page's script
// (app/web/page/) holds the frame loop: it calls toppleyard_frame once per
// animation frame of whatever paces the page (the window's requestAnimationFrame;
// an XR session's own while in AR), so the game never blocks the browser.
//
// In AR the game runs on the browser's WebXR session (ty::ar::WebXrSession): when
// the session starts the page's game starts again on it, in the same window, and
// when it ends the game starts again on the simulated room (the autosave brings the
// track back both times). Before each XR frame the script reads the frame and
// hands it over with the toppleyard_xr_* calls; the frame is then drawn into the
// XR layer's framebuffer, where what the game leaves uncovered shows the camera.

#include <string>

#include "harness/Game.h"

namespace Orvane::Toppleyard::app {

// Where the page keeps the data folder in its file system.
inline constexpr const char* kBrowserDataFolder = "/data";

// The game's screen for the page: the canvas's size in device pixels, fitted to the
// 9:16 portrait the interface is laid out for, at most 1080 x 1920.
void FitScreenToPage(GameOptions& options);

// Starts the game with `options` and opens the play session on the page's canvas
// (id "canvas"); both live as long as the page, frames run from then on. False with a
// message on failure.
[[nodiscard]] bool StartInPage(const GameOptions& options, std::string* error);

}  // namespace Orvane::Toppleyard::app

extern "C" {
// Runs one frame at the page's clock, in milliseconds as requestAnimationFrame gives
// it, and returns 1; returns 0 and does nothing when the game has not started.
int toppleyard_frame(double milliseconds);

// What the page's script (and tests driving the page) read and do between frames. Each
// returns JSON text that stays valid until the next call of any of them; "null" when
// the game has not started.
//
// The state dump (harness/StateDump.h).
const char* toppleyard_state();
// Runs a scenario script (harness/Scenario.h) at once, its frames back to back without
// drawing: {"ok":true,"output":"..."} or {"ok":false,"line":N,"message":"...",
// "output":"..."}, output being what its state commands printed.
const char* toppleyard_run(const char* script);
// Where a control is: {"x","y","w","h"} in pixels of the 1080 x 1920 reference screen
// the interface is laid out on, plus "visible" and "interactable"; "null" for no such
// control.
const char* toppleyard_control(const char* path);

// What the last toppleyard_frame cost (app/FrameCost.h): {"ms": {"update", "scene",
// "render", "ui", "present", "total"}, "drawn", "gameSeconds", "physicsSteps", "gpu":
// {"drawCalls", "triangles", "uiDrawCalls", "uiTriangles", "instances", "bufferUploads"}},
// the draw calls and triangles of the world and the interface together, the instances
// the dominoes drawn.
const char* toppleyard_frame_cost();

// The page's XR session has started: the game starts again on it. 1 when it did.
int toppleyard_xr_begin();
// The XR session has ended: the game starts again on the simulated room, shown in
// the canvas.
void toppleyard_xr_end();

// Begins the report of the XR frame about to be drawn: the view's pose in the
// session's reference space (tracking 0: lost, the pose is ignored), element [5] of
// its projection matrix, the layer's framebuffer (its name in the GL context; 0 for
// the canvas's own) and the view's viewport in it, and whether the session detects
// planes (without, planes grow from the hits given with toppleyard_xr_hit).
void toppleyard_xr_view(int tracking, float px, float py, float pz, float qx, float qy, float qz,
                        float qw, float projectionYScale, int framebuffer, int x, int y, int width,
                        int height, int detectsPlanes);
// A plane of the frame: the script's number for it, whether it is horizontal, the
// pose of its space and `corners` x, z pairs of its polygon in that space.
void toppleyard_xr_plane(int id, int horizontal, float px, float py, float pz, float qx, float qy,
                         float qz, float qw, const float* polygon, int corners);
// A hit of the hit test from the centre of the view (nearest first), its pose's y
// axis along the surface's normal.
void toppleyard_xr_hit(float px, float py, float pz, float qx, float qy, float qz, float qw);
// The frame's light estimate: the primary light's intensity (linear RGB) when
// hasPrimary, and 27 spherical-harmonics coefficients when the pointer is not null.
void toppleyard_xr_light(int hasPrimary, float r, float g, float b, const float* harmonics);
// Hands the report to the game; the next toppleyard_frame applies and draws it.
void toppleyard_xr_submit();
// A finger on the page's overlay in AR: phase 0 down, 1 move, 2 up; (u, v) the point
// as fractions of the overlay's width and height from its top left, which covers the
// view's viewport; seconds on any steady clock.
void toppleyard_xr_pointer(int phase, float u, float v, double seconds);
}
