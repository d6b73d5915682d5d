// The save and open dialog templates and the one-button message the track
// flows use to report a problem. Both dialogs are modal: while one is up,
// only its own controls take input.

#include "scene/Scene.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"
#include "tracks/UIOpenDialog.h"
#include "tracks/UISaveDialog.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;
using ty::ui::Icon;
using ty::ui::Style;

const Rgba kCardColor{0.10f, 0.11f, 0.15f, 0.94f};
const Rgba kItemColor{0.18f, 0.20f, 0.26f, 0.95f};

void BuildSaveDialog(ty::Object& root) {
    auto* panel = root.AddComponent<ty::ui::Panel>();
    panel->rect = {90, 520, 900, 560};
    panel->style = Style::Card;
    panel->background = kCardColor;
    auto* layer = root.AddComponent<ty::ui::ModalLayer>();
    Label(&root, "title", "Save Track", {0, 40, 900, 80}, 52);
    Label(&root, "hint", "Name", {60, 130, 780, 40}, 30, {0.75f, 0.8f, 0.85f, 1})->centered = false;
    auto* input = Input(&root, "saveInput", {60, 180, 780, 110}, "Track name");
    auto* cancel =
        Button(&root, "cancelBtn", "Cancel", {60, 400, 360, 120}, Style::Pill, Icon::Cancel);
    auto* save = Button(&root, "saveBtn", "Save", {480, 400, 360, 120}, Style::Pill, Icon::Save);
    layer->cancel = cancel;
    auto* dialog = root.AddComponent<UISaveDialog>();
    dialog->saveInput = input;
    dialog->saveBtn = save;
    dialog->cancelBtn = cancel;
}

void BuildTrackItem(ty::Object& root) {
    auto* button = root.AddComponent<ty::ui::Button>();
    button->rect = {0, 0, 820, 92};
    button->style = Style::Card;
    button->background = kItemColor;
    // The label's object has no name, so no track name can collide with it
    // in a control path.
    auto* label = Label(&root, "", "", {30, 0, 760, 92}, 40);
    label->centered = false;
}

// The card starts below the statistics and the speed card and ends above the
// bottom buttons; the list scrolls inside it, clear of Cancel. Its height
// shows part of the tenth item, a sign that there is more.
void BuildOpenDialog(ty::Object& root) {
    auto* panel = root.AddComponent<ty::ui::Panel>();
    panel->rect = {90, 320, 900, 1330};
    panel->style = Style::Card;
    panel->background = kCardColor;
    auto* layer = root.AddComponent<ty::ui::ModalLayer>();
    Label(&root, "title", "Open Track", {0, 40, 900, 80}, 52);
    ty::Object* listObject = root.world().CreateObject("list", &root);
    auto* list = listObject->AddComponent<ty::ui::ScrollArea>();
    list->rect = {40, 150, 820, 960};
    // The items' container: the path "openDialog/item/NAME" runs through it.
    ty::Object* content = root.world().CreateObject("item", listObject);
    auto* area = content->AddComponent<ty::ui::Element>();
    area->rect = {0, 0, 820, 0};
    list->content = area;
    auto* cancel =
        Button(&root, "cancelBtn", "Cancel", {270, 1170, 360, 110}, Style::Pill, Icon::Cancel);
    layer->cancel = cancel;
    auto* dialog = root.AddComponent<UIOpenDialog>();
    dialog->content = area;
    dialog->cancelBtn = cancel;
    dialog->sceneFileItem = ty::Prefab("trackItem", BuildTrackItem);
}

}  // namespace

void BuildTrackDialogs(ty::World& world, SceneContent& content) {
    content.saveDialog = ty::Prefab("saveDialog", BuildSaveDialog);
    content.openDialog = ty::Prefab("openDialog", BuildOpenDialog);
    if (auto* storage = world.FindObjectOfType<SaveLoad>(true)) {
        storage->fileSaveDialog = &content.saveDialog;
        storage->fileOpenDialog = &content.openDialog;
    }
    if (auto* root = content.uiRoot ? content.uiRoot->GetComponent<ty::ui::UiRoot>() : nullptr) {
        root->RegisterTemplate(kOneButtonTemplate, [](ty::Object& o) {
            auto* n = o.GetComponent<ty::ui::Notification>();
            n->rect = {90, 700, 900, 480};
            n->style = Style::Card;
            n->background = kCardColor;
        });
    }
}

}  // namespace Orvane::Toppleyard
