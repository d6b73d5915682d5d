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

// The longest side, in device pixels, of what the game draws in the page: the canvas
// and, in AR, the XR layer (app/web/page/xr.js asks for it). A phone GPU's cost of a frame
// grows with the pixels it fills; 2560 takes a 412 x 915 phone at 2.6 device pixels per
// CSS pixel whole (1071 x 2379) and holds a sharper one (3.5: 1442 x 3203) to 1153 x 2560.
inline constexpr int kMaxScreenLongSide = 2560;

// The game's screen for the page: the canvas's size in device pixels (any shape: the
// interface is laid out for it), the long side at most kMaxScreenLongSide.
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
// Where a control is: {"x","y","w","h"} in the interface's units (ty::ui::Viewport) of
// the screen, "screen": [width, height] of the screen in those units, plus "visible" and
// "interactable"; "null" for no such control.
const char* toppleyard_control(const char* path);
// Where record `index` of the board shows, at half a domino's height, where a finger
// aims to touch it: {"x","y"} in the interface's units of the screen and "screen", as
// toppleyard_control; "null" without such a record or camera, or when it is behind the
// camera.
const char* toppleyard_record_point(int index);

// Hands the input that came since the last frame to the game at once, at the page's
// clock in milliseconds: the page calls it inside its handler of a touch, so that what
// the touch did (a field focused) is known while the browser still counts the touch as
// the player's gesture (the only time a page may open the phone's keyboard).
void toppleyard_input(double milliseconds);

// The text field taking typed text (app/PointerInput.h, focusedField): {"focus": N,
// "screen": [width, height], "x","y","w","h" (in the interface's units, as
// toppleyard_control), "text",
// "placeholder"}, N growing with every new focus; "null" when no field takes text.
const char* toppleyard_text_field();
// The page's text input over the field holds `text` (UTF-8): the field takes it
// through its check (ty::ui::InputField::TakeEdit) and the answer is the text the
// field holds then, as a JSON string, for the page to show; "null" without a field.
const char* toppleyard_text_edit(const char* text);
// Enter in the page's text input: the field's Enter. 1 when a field took it.
int toppleyard_text_submit();
// The page's text input has lost the focus: so does the field.
void toppleyard_text_leave();

// What Back would close (stage/CloseWhatIsOpen.h): 0 for nothing, else the OpenThing.
int toppleyard_open();
// Back: closes the topmost thing open; answers its name as a JSON string ("nothing"
// when nothing was closed).
const char* toppleyard_back();

// The page is hidden (1) or shown again (0): frames stop and the game's clocks stand
// still while hidden; the first frame after takes a fixed step, not the time away.
void toppleyard_pause(int hidden);

// A track file picked in the page's file picker: its name, `length` bytes of it at `bytes`
// (none when the file was too large to read) and its size (TrackFlows::OpenPickedFile).
void toppleyard_open_file(const char* name, const char* bytes, int length, double size);
// The largest track file the game reads, in bytes: the page reads no larger one.
double toppleyard_track_limit();
// A link's fragment (the page's address from '#'): the track it holds opens
// (TrackFlows::OpenTrackLink).
void toppleyard_open_link(const char* fragment);
// What came of a file, a plan or a link handed to the page's share: `what` "file", "plan"
// or "link", `outcome` "shared", "downloaded", "copied", "cancelled" or "failed", `detail`
// the file's name or why it failed (TrackFlows::TellShared).
void toppleyard_shared(const char* what, const char* outcome, const char* detail);
// What covers the edges of the area the game is shown in (the canvas, or the overlay in
// AR), in the area's CSS pixels: the phone's safe-area insets and the page's own bars over
// it; and the area's CSS size. From the next frame on the interface keeps clear of them.
void toppleyard_page_insets(double top, double right, double bottom, double left, double width,
                            double height);
// kMaxScreenLongSide.
int toppleyard_max_screen_side();
// Every control a finger can reach now (shown, and not behind a dialog or question), in
// the interface's units: {"screen": [width, height], "controls": [{"x","y","w","h",
// "path", "shown": the part of it its scrolling list shows, {"x","y","w","h"},
// "interactable"}]}, the path one toppleyard_control takes.
const char* toppleyard_controls();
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
