#pragma once
// The authored scene: every object, template and value the game starts with,
// built in one readable place. Templates (prefabs) live in SceneContent, which
// must outlive the world's use of them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/DominoSettings.h"
#include "model/Types.h"
#include "platform/Event.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "platform/ar/RoomGeometry.h"
#include "platform/ui/Ui.h"

namespace ty::ar {
class ArSession;
class SimulatedArSession;
}  // namespace ty::ar

namespace Orvane::Toppleyard {

class SceneController;
class InstantReplay;

// The palette, in rainbow order so that the flow mode paints a rainbow.
std::vector<Rgba> DefaultPalette();
// The palette colours' names ("red", "orange", ...), in the same order.
std::vector<std::string> DefaultPaletteNames();

// Makes the AR provider the game runs on: adds it to the AR session's object
// and returns it (the scene gives it the camera). The scene's own, when none is
// given, is the simulated room.
using ArProvider = std::function<ty::ar::ArSession*(ty::Object& session)>;

// The living room the desktop game runs in (scene/BuildRoom.cpp): 6 m x 5 m, a rug in the
// middle, a sofa against the far wall, a coffee table, a shelf, a side table and a plant.
ty::RoomGeometry LivingRoom();

// A domino body's extent in its own axes: x the width, y the thickness, z the height (the
// body's origin is the centre of its base). The size of the template's mesh and of the box
// the renderer draws for every domino.
inline constexpr ty::Vec3 kDominoBodySize{kDominoSize.width, kDominoSize.thickness,
                                          kDominoSize.height};

// The time-scale slider's range and start value.
inline constexpr float kTimeScaleMin = 0.1f;
inline constexpr float kTimeScaleMax = 2.0f;
inline constexpr float kTimeScaleStart = 1.0f;

struct SceneContent {
    // Templates copied at run time.
    ty::Prefab domino;
    ty::Prefab previewDomino;
    ty::Prefab placementMarker;
    ty::Prefab cursorModel;
    ty::Prefab splinePlacer;
    ty::Prefab proceduralPlacer;
    ty::Prefab curveEditable;
    ty::Prefab eraser;
    ty::Prefab buildFrom;
    ty::Prefab adjustScreen;
    ty::Prefab saveDialog;
    ty::Prefab openDialog;
    ty::Prefab swatch;
    ty::Prefab endPointArrow;

    // The room the board is set down in: the simulated AR provider scans it, its furniture
    // stops the floor cursor, the front end draws it and keeps the phone inside it. Empty
    // under another provider, whose room is the real one.
    ty::RoomGeometry room;

    // Objects of the scene the front end and the harness need to reach.
    ty::Object* uiRoot = nullptr;
    ty::Object* sceneHolder = nullptr;
    ty::Object* board = nullptr;
    ty::Object* cameraObject = nullptr;
    ty::Camera* camera = nullptr;
    ty::Light* mainLight = nullptr;
    ty::ar::ArSession* ar = nullptr;  // the AR provider
    // The provider again when it is the simulated room; null under another.
    ty::ar::SimulatedArSession* simulatedAr = nullptr;
    SceneController* controller = nullptr;
    InstantReplay* replay = nullptr;  // the instant replay; the front end gives its follower

    // A tap on the screen outside the interface (the finger on the room).
    ty::Event<> screenTap;
};

// Builds the authored scene into an empty world, on the given AR provider (the
// simulated room when empty). The world's preferences, audio manager and data
// folder must be installed first. Components wake together once everything exists.
void BuildScene(ty::World& world, SceneContent& content, const ArProvider& provider = {});

// ---- parts of the scene, one per subsystem (scene/Build*.cpp) ----

// Controls the interface builder makes that other parts of the scene wire to
// their components, handed on as made.
struct TopBarControls {
    ty::ui::Panel* panel = nullptr;
    ty::ui::Button* undoBtn = nullptr;
    ty::ui::Button* redoBtn = nullptr;
    ty::ui::Button* saveBtn = nullptr;
    ty::ui::Button* loadBtn = nullptr;
    ty::ui::Button* newBtn = nullptr;
    ty::ui::Button* moveSceneBtn = nullptr;
    ty::ui::Button* adjustSceneBtn = nullptr;
    ty::ui::Toggle* settingsBtn = nullptr;
};
struct PlaybackControls {
    ty::ui::Label* count = nullptr;
    ty::ui::Label* toppled = nullptr;
    ty::ui::Label* percent = nullptr;
    ty::ui::Panel* playModeUI = nullptr;
    ty::ui::Button* back = nullptr;
    ty::ui::Button* pause = nullptr;
    ty::ui::Button* stop = nullptr;
    ty::ui::Button* reset = nullptr;
    ty::ui::Panel* playBtnUI = nullptr;
    ty::ui::Button* play = nullptr;
    ty::ui::Button* check = nullptr;
    ty::ui::ProgressRing* checkRing = nullptr;
    ty::ui::Label* checkVerdict = nullptr;
    ty::ui::Label* checkHint = nullptr;
    ty::ui::Button* replay = nullptr;    // in the play-mode bar
    ty::ui::Panel* replayBar = nullptr;  // the replay's own bar
    ty::ui::Slider* replayScrub = nullptr;
    ty::ui::Toggle* replayFollow = nullptr;
};
struct ColorControls {
    ty::ui::Panel* panel = nullptr;
    ty::ui::Button* flow = nullptr;
    ty::ui::Button* random = nullptr;
    ty::Object* swatches = nullptr;  // the row the swatches are copied into
};
struct InterfaceControls {
    TopBarControls topBar;
    PlaybackControls playback;
    ColorControls colors;
    ty::ui::Panel* settingsMenu = nullptr;  // empty; the preferences fill it
};

void BuildRoom(ty::World& world, SceneContent& content, const ArProvider& provider);
void BuildBoard(ty::World& world, SceneContent& content);
void BuildTools(ty::World& world, SceneContent& content);
InterfaceControls BuildInterface(ty::World& world, SceneContent& content);
void BuildTrackDialogs(ty::World& world, SceneContent& content);
void BuildPlayback(ty::World& world, SceneContent& content, const PlaybackControls& controls);
void BuildPreferences(ty::World& world, ty::ui::Panel& settingsMenu);
// Where the settings menu's rows go: the content of its scrolling list, laid out in a
// column 800 wide from its top; the menu is as tall as they reach.
ty::Object* SettingsRows(ty::ui::Panel& settingsMenu);
void BuildTopBar(SceneContent& content, const TopBarControls& controls,
                 ty::ui::Panel& settingsMenu);
void BuildColor(SceneContent& content, const ColorControls& controls);

// ---- small builders for interface elements ----
namespace ui_build {
ty::ui::Panel* Panel(ty::Object* parent, const std::string& name, ty::ui::Rect rect,
                     ty::ui::Style style = ty::ui::Style::Invisible,
                     Rgba background = {0, 0, 0, 0});
ty::ui::Button* Button(ty::Object* parent, const std::string& name, const std::string& label,
                       ty::ui::Rect rect, ty::ui::Style style = ty::ui::Style::Pill,
                       ty::ui::Icon icon = ty::ui::Icon::None);
ty::ui::Toggle* Toggle(ty::Object* parent, const std::string& name, const std::string& label,
                       ty::ui::Rect rect, ty::ui::ToggleGroup* group = nullptr,
                       ty::ui::Icon icon = ty::ui::Icon::None);
ty::ui::Label* Label(ty::Object* parent, const std::string& name, const std::string& text,
                     ty::ui::Rect rect, float fontSize = 40, Rgba color = {1, 1, 1, 1});
ty::ui::Slider* Slider(ty::Object* parent, const std::string& name, ty::ui::Rect rect, float min,
                       float max, float value);
ty::ui::Image* Image(ty::Object* parent, const std::string& name, ty::ui::Rect rect, Rgba color);
ty::ui::ProgressRing* Ring(ty::Object* parent, const std::string& name, ty::ui::Rect rect,
                           Rgba color);
ty::ui::InputField* Input(ty::Object* parent, const std::string& name, ty::ui::Rect rect,
                          const std::string& placeholder);
}  // namespace ui_build

}  // namespace Orvane::Toppleyard
