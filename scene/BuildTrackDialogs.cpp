// The save and open dialog templates and the one-button message the track
// flows use to report a problem. Both dialogs are modal: while one is up,
// only its own controls take input.

#include "scene/InterfaceLayout.h"
#include "scene/Scene.h"
#include "stage/GameIcons.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"
#include "tracks/UIOpenDialog.h"
#include "tracks/UISaveDialog.h"

namespace Orvane::Toppleyard {

namespace {

using namespace ui_build;
using ty::ui::Style;

const Rgba kCardColor{0.10f, 0.11f, 0.15f, 0.94f};
const Rgba kItemColor{0.18f, 0.20f, 0.26f, 0.95f};

void BuildSaveDialog(ty::Object& root) {
    auto* panel = root.AddComponent<ty::ui::Panel>();
    panel->rect = {0, 0, 900, 560};
    panel->style = Style::Card;
    panel->background = kCardColor;
    auto* layer = root.AddComponent<ty::ui::ModalLayer>();
    Label(&root, "title", "Save Track", {0, 40, 900, 80}, 52);
    Label(&root, "hint", "Name", {60, 130, 780, 40}, 30, {0.75f, 0.8f, 0.85f, 1})->centered = false;
    auto* input = Input(&root, "saveInput", {60, 180, 780, ty::ui::kMinTouchSize}, "Track name");
    auto* cancel = Button(&root, "cancelBtn", "Cancel", {60, 400, 360, 120}, Style::Pill,
                          ToIcon(GameIcon::Cancel));
    auto* save =
        Button(&root, "saveBtn", "Save", {480, 400, 360, 120}, Style::Pill, ToIcon(GameIcon::Save));
    layer->cancel = cancel;
    auto* dialog = root.AddComponent<UISaveDialog>();
    dialog->saveInput = input;
    dialog->saveBtn = save;
    dialog->cancelBtn = cancel;
    CenterOnScreen(root, *panel);
}

void BuildTrackItem(ty::Object& root) {
    auto* button = root.AddComponent<ty::ui::Button>();
    button->rect = {0, 0, 820, UIOpenDialog::kItemHeight - UIOpenDialog::kItemGap};
    button->style = Style::Card;
    button->background = kItemColor;
    // The label's object has no name, so no track name can collide with it
    // in a control path.
    // The first label is the name, the second what the track holds and when it changed.
    auto* label = Label(&root, "", "", {30, 8, 500, 60}, 40);
    label->centered = false;
    auto* detail = Label(&root, "", "", {30, 68, 500, 44}, 28, {0.75f, 0.8f, 0.85f, 1});
    detail->centered = false;
}

// Over the list while a track is renamed: a name field, Cancel and Rename.
ty::Object* BuildRenameCard(ty::Object& root, UIOpenDialog& dialog) {
    ty::Object* card = root.world().CreateObject("renameCard", &root);
    auto* panel = card->AddComponent<ty::ui::Panel>();
    panel->rect = {40, 150, 820, 460};
    panel->style = Style::Card;
    panel->background = kItemColor;
    Label(card, "hint", "New name", {40, 30, 740, 40}, 30, {0.75f, 0.8f, 0.85f, 1})->centered =
        false;
    dialog.renameInput =
        Input(card, "renameInput", {40, 80, 740, ty::ui::kMinTouchSize}, "Track name");
    dialog.renameCancel =
        Button(card, "renameCancel", "Cancel", {40, 290, 340, ty::ui::kMinTouchSize}, Style::Pill,
               ToIcon(GameIcon::Cancel));
    dialog.renameOk = Button(card, "renameOk", "Rename", {440, 290, 340, ty::ui::kMinTouchSize},
                             Style::Pill, ToIcon(GameIcon::Save));
    dialog.renameOk->primary = true;
    return card;
}

// The card starts below the statistics and the speed card and ends above the bottom
// buttons, at most 1330 tall (on a screen too short for that, it takes the safe area);
// the list scrolls inside it, clear of Cancel. At its full height it shows part of the
// eighth item, a sign that there is more.
void BuildOpenDialog(ty::Object& root) {
    auto* panel = root.AddComponent<ty::ui::Panel>();
    panel->rect = {0, 0, 900, 1330};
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
    auto* cancel = Button(&root, "cancelBtn", "Cancel", {270, 0, 360, ty::ui::kMinTouchSize},
                          Style::Pill, ToIcon(GameIcon::Cancel));
    layer->cancel = cancel;
    auto* dialog = root.AddComponent<UIOpenDialog>();
    dialog->content = area;
    dialog->cancelBtn = cancel;
    dialog->sceneFileItem = ty::Prefab("trackItem", BuildTrackItem);
    dialog->renameCard = BuildRenameCard(root, *dialog);
    // The list takes what the card has between its title and Cancel.
    ArrangeByLayout(root, [panel, list, cancel](const InterfaceLayout& l) {
        const float height = std::min(1330.0f, l.dialogs.h);
        panel->rect = {l.dialogs.x + (l.dialogs.w - 900) * 0.5f, l.dialogs.y, 900, height};
        cancel->rect.y = panel->rect.h - 160;
        list->rect.h = std::max(0.0f, cancel->rect.y - 60 - list->rect.y);
    });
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
            n->rect = {0, 0, 900, 480};
            n->style = Style::Card;
            n->background = kCardColor;
            CenterOnScreen(o, *n);
        });
    }
}

}  // namespace Orvane::Toppleyard
