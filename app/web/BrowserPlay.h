#pragma once
// The game in a browser page (the web build only). The page's script
// (app/web/toppleyard.js) holds the frame loop: it calls toppleyard_frame once per
// animation frame of whatever paces the page (the window's requestAnimationFrame;
// an XR session's own while in AR), so the game never blocks the browser.

#include <memory>
#include <string>

#include "harness/Game.h"

namespace Orvane::Toppleyard::app {

// Where the page keeps the data folder in its file system.
inline constexpr const char* kBrowserDataFolder = "/data";

// The game's screen for the page: the canvas's size in device pixels, fitted to the
// 9:16 portrait the interface is laid out for, at most 1080 x 1920.
void FitScreenToPage(GameOptions& options);

// Opens the play session on the page's canvas (id "canvas") for the game and keeps both
// for the life of the page; frames run from then on. False with a message on failure.
[[nodiscard]] bool StartInPage(std::unique_ptr<Game> game, std::string* error);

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
}
