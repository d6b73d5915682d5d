// The authored scene, assembled from its parts.

#include "scene/Scene.h"

#include "ar/CursorInfo.h"
#include "ar/UIWorldSpace.h"
#include "board/DominoSession.h"
#include "colour/ColorPal.h"
#include "model/DominoSettings.h"
#include "prefs/Quality.h"
#include "prefs/Settings.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {

namespace {

// Name and colour share a row, so the two lists built from the table keep the same length and
// order.
struct NamedColor {
    const char* name;
    Rgba rgba;
};

// Twelve colours around the colour wheel, bright but not garish.
constexpr NamedColor kPalette[] = {
    {"red", {0.90f, 0.22f, 0.21f, 1}},    {"orange", {0.96f, 0.42f, 0.16f, 1}},
    {"amber", {0.98f, 0.66f, 0.15f, 1}},  {"yellow", {0.99f, 0.85f, 0.21f, 1}},
    {"lime", {0.60f, 0.80f, 0.22f, 1}},   {"green", {0.26f, 0.70f, 0.35f, 1}},
    {"teal", {0.15f, 0.70f, 0.66f, 1}},   {"sky", {0.16f, 0.60f, 0.88f, 1}},
    {"blue", {0.25f, 0.38f, 0.85f, 1}},   {"indigo", {0.45f, 0.30f, 0.80f, 1}},
    {"violet", {0.67f, 0.28f, 0.74f, 1}}, {"pink", {0.91f, 0.31f, 0.58f, 1}},
};

}  // namespace

// ColorPal receives this list and the names separately and pairs them by index, so both must walk
// the whole table in order.
std::vector<Rgba> DefaultPalette() {
    std::vector<Rgba> colors;
    for (const NamedColor& c : kPalette) colors.push_back(c.rgba);
    return colors;
}

std::vector<std::string> DefaultPaletteNames() {
    std::vector<std::string> names;
    for (const NamedColor& c : kPalette) names.emplace_back(c.name);
    return names;
}

void BuildScene(ty::World& world, SceneContent& content, const ArProvider& provider) {
    // Waking waits until EndCreation, so fields filled in after AddComponent, such as the
    // palette's colours, are set before their component wakes.
    world.BeginCreation();

    // The hub's object also carries the track storage.
    ty::Object* hub = world.CreateObject("SceneController");
    // Must be set before BuildTopBar, which copies this pointer into the adjust button's handler.
    content.controller = hub->AddComponent<SceneController>();
    // BuildTrackDialogs finds this component by type and skips linking the dialogs when there is
    // none, so it has to exist by then.
    hub->AddComponent<SaveLoad>();

    ty::Object* shared = world.CreateObject("GameSettings");
    shared->AddComponent<DominoSettings>();
    shared->AddComponent<DominoPatterns>();
    shared->AddComponent<CursorInfo>();
    shared->AddComponent<ToolManager>();
    auto* pal = shared->AddComponent<ColorPal>();
    pal->colors = DefaultPalette();
    pal->colorNames = DefaultPaletteNames();
    shared->AddComponent<DominoSession>();
    shared->AddComponent<Settings>();
    shared->AddComponent<Quality>();

    BuildRoom(world, content, provider);
    // The later builders wire the controls returned here, so this call comes before them. The
    // settings menu is dereferenced below and must not be null.
    const InterfaceControls controls = BuildInterface(world, content);
    BuildBoard(world, content);
    BuildTools(world, content);
    BuildTrackDialogs(world, content);
    BuildPlayback(world, content, controls.playback);
    BuildPreferences(world, *controls.settingsMenu);
    BuildTopBar(content, controls.topBar, *controls.settingsMenu);
    BuildColor(content, controls.colors);

    // Copied after the builders, because sceneHolder starts out null in SceneContent, and before
    // EndCreation, so the controller has it when it wakes.
    content.controller->sceneHolder = content.sceneHolder;
    world.EndCreation();
}

}  // namespace Orvane::Toppleyard
