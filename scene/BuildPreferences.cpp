// The preferences: the audio switches applied to the audio manager, the
// settings menu's controls, the domino materials and the shadows, the
// buttons that export the build plan and a clip of the fall, and the buttons
// that share a track and open one from a file.

#include "board/DominoPlacer.h"
#include "effects/AppVersionText.h"
#include "prefs/Audio.h"
#include "prefs/Quality.h"
#include "prefs/UISettingsMenu.h"
#include "scene/Scene.h"
#include "stage/SceneController.h"
#include "tracks/ClipExport.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;

const Rgba kCaptionColor{0.75f, 0.8f, 0.85f, 1};

// Index 0 is the look of the domino template, so the first choice matches
// what the board starts with.
std::vector<ty::Material> DominoMaterials() {
    std::vector<ty::Material> m(3);
    m[0].name = "Glossy";
    m[0].shading = ty::Shading::Glossy;
    m[1].name = "Matte";
    m[1].shading = ty::Shading::Matte;
    m[2].name = "Wood";
    m[2].shading = ty::Shading::Wood;
    return m;
}

ty::ui::Label* RowLabel(ty::Object* parent, const char* name, const char* text, float y) {
    auto* l = Label(parent, name, text, {60, y, 420, ty::ui::kMinTouchSize}, 42);
    l->centered = false;
    return l;
}

// A switch of the menu: reads "On" or "Off" as it is.
ty::ui::Toggle* Switch(ty::Object* parent, const char* name, ty::ui::Rect rect) {
    auto* t = Toggle(parent, name, "On", rect);
    t->offLabel = "Off";
    return t;
}

// The music and sound switches.
void BuildAudioRows(ty::Object* menuObject) {
    RowLabel(menuObject, "musicLabel", "Music", 120);
    auto* music = Switch(menuObject, "music", {560, 120, 180, ty::ui::kMinTouchSize});
    RowLabel(menuObject, "soundLabel", "Sound", 250);
    auto* sound = Switch(menuObject, "sound", {560, 250, 180, ty::ui::kMinTouchSize});
    auto* menu = menuObject->AddComponent<UISettingsMenu>();
    menu->music = music;
    menu->sound = sound;
}

// One toggle per domino material; a material chosen some other way shows on
// the toggles too.
void BuildMaterialRow(ty::Object* menuObject, Quality* quality) {
    Label(menuObject, "materialLabel", "Domino material", {60, 385, 680, 50}, 34, kCaptionColor)
        ->centered = false;
    auto* row = Panel(menuObject, "material", {40, 440, 720, ty::ui::kMinTouchSize});
    auto* group = row->object().AddComponent<ty::ui::ToggleGroup>();
    if (!quality) return;
    std::vector<ty::ui::Toggle*> choices;
    for (std::size_t i = 0; i < quality->materials.size(); ++i) {
        auto* t = Toggle(&row->object(), std::to_string(i), quality->materials[i].name,
                         {static_cast<float>(i) * 245, 0, 230, ty::ui::kMinTouchSize}, group);
        t->SetIsOnWithoutNotify(static_cast<int>(i) == quality->currentMaterial());
        const int index = static_cast<int>(i);
        t->onSwitchedOn.Subscribe([quality, index]() { quality->SetMaterial(index); });
        choices.push_back(t);
    }
    quality->onMaterialChanged.Subscribe([quality, choices]() {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            choices[i]->SetIsOnWithoutNotify(static_cast<int>(i) == quality->currentMaterial());
        }
    });
}

// The shadows switch, which shows the world's shadow setting.
void BuildShadowsRow(ty::World& world, ty::Object* menuObject, Quality* quality) {
    RowLabel(menuObject, "shadowsLabel", "Shadows", 590);
    auto* shadows = Switch(menuObject, "shadows", {560, 590, 180, ty::ui::kMinTouchSize});
    shadows->SetIsOnWithoutNotify(world.shadows != ty::ShadowQuality::None);
    if (!quality) return;
    ty::World* w = &world;
    auto flip = [quality, shadows, w]() {
        quality->ToggleShadows();
        shadows->SetIsOnWithoutNotify(w->shadows != ty::ShadowQuality::None);
    };
    shadows->onSwitchedOn.Subscribe(flip);
    shadows->onSwitchedOff.Subscribe(flip);
}

// The button that prints the board's track as a build plan, and beside it the one that
// makes a clip of its fall.
void BuildExportRow(ty::Object* menuObject, SceneController* hub, ClipExport* clip) {
    auto* button =
        Button(menuObject, "exportPlan", "Export plan", {60, 730, 330, ty::ui::kMinTouchSize});
    button->onClick.Subscribe([hub]() {
        if (hub && hub->placer) hub->placer->ExportPlan();
    });
    auto* clipButton =
        Button(menuObject, "exportClip", "Export clip", {410, 730, 330, ty::ui::kMinTouchSize});
    clipButton->onClick.Subscribe([clip]() { clip->Export(); });
}

// The track leaving the game (a file or a link) and one coming in from a file, side by
// side under the plan.
void BuildShareRow(ty::Object* menuObject, SceneController* hub) {
    auto* share =
        Button(menuObject, "shareTrack", "Share track", {60, 870, 330, ty::ui::kMinTouchSize});
    share->onClick.Subscribe([hub]() {
        if (hub && hub->placer) hub->placer->ShareTrack();
    });
    auto* open = Button(menuObject, "openFromFile", "Open from file",
                        {410, 870, 330, ty::ui::kMinTouchSize});
    open->onClick.Subscribe([hub]() {
        if (hub && hub->placer) hub->placer->OpenFromFile();
    });
}

// The settings menu's controls, top to bottom.
void BuildSettingsMenu(ty::World& world, ty::Object* menuObject, Quality* quality,
                       SceneController* hub, ClipExport* clip) {
    Label(menuObject, "title", "Settings", {0, 20, 800, 80}, 52);
    BuildAudioRows(menuObject);
    BuildMaterialRow(menuObject, quality);
    BuildShadowsRow(world, menuObject, quality);
    BuildExportRow(menuObject, hub, clip);
    BuildShareRow(menuObject, hub);
    auto* version = Label(menuObject, "version", "", {0, 1010, 800, 50}, 28, kCaptionColor);
    version->object().AddComponent<Orvane::AppVersionText>()->version = version;
}

}  // namespace

void BuildPreferences(ty::World& world, ty::ui::Panel& settingsMenu) {
    ty::Object* prefs = world.CreateObject("Preferences");
    prefs->AddComponent<Audio>();
    auto* clip = prefs->AddComponent<ClipExport>();

    Quality* quality = world.FindObjectOfType<Quality>(true);
    if (quality) quality->materials = DominoMaterials();
    // Hard shadows to start with, so the shadows toggle flips between hard
    // shadows and none.
    world.shadows = ty::ShadowQuality::HardOnly;

    BuildSettingsMenu(world, SettingsRows(settingsMenu), quality,
                      world.FindObjectOfType<SceneController>(true), clip);
}

}  // namespace Orvane::Toppleyard
