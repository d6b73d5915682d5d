/*
 * Builds one clickable row per saved track and turns the user's choice into fields for the storage
 * sequence to poll. Awake finds the controller first, because Start reads the track list through
 * it. A row click stores the file name and sets done, while Cancel or a failed listing sets done
 * and cancel together, so a reader waits for done and then checks cancel. Nothing here loads a
 * track or closes the dialog.
 */
#include "tracks/UIOpenDialog.h"

#include "platform/Assert.h"
#include "stage/SceneController.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {

void UIOpenDialog::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIOpenDialog wakes");
    ui = GetComponent<ty::ui::Panel>();
}

void UIOpenDialog::Start() {
    if (cancelBtn) cancelBtn->onClick.Subscribe([this]() { HandleCancelClick(); }, this);
    ListFiles();
}

void UIOpenDialog::OnDestroy() {
    for (ty::ui::Button* b : buttons) b->onClick.UnsubscribeAll();
    if (cancelBtn) cancelBtn->onClick.UnsubscribeAll();
}

void UIOpenDialog::ListFiles() {
    SaveLoad* storage = controller->saveLoad;
    if (!storage) return;
    const std::vector<std::string> names = storage->GetSceneList();
    // A failed listing ends as a cancel, so the poller is not left waiting on an empty dialog.
    if (!storage->lastListError().empty()) {
        ShowTrackProblem(world(), "Cannot List Tracks",
                         "The saved tracks could not be listed: " + storage->lastListError());
        HandleCancelClick();
        return;
    }
    if (!content) return;
    content->rect.h = kItemHeight * static_cast<float>(names.size());
    ty::World& w = world();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        ty::Object* item = w.Instantiate(sceneFileItem, &content->object(), object().position(),
                                         object().rotation());
        // The object is placed at -y and its rect at +y: the third row (i = 2) gets -200 and 200.
        const float y = kItemHeight * static_cast<float>(i);
        item->SetLocalPosition({0, -y, 0});
        // Named by the track, so "openDialog/item/NAME" reaches it.
        const std::string shown = name.substr(0, name.size() - kTrackExtension.size());
        item->SetName(shown);
        auto* button = item->GetComponent<ty::ui::Button>();
        if (auto* e = item->GetComponent<ty::ui::Element>()) {
            e->rect.x = 0;
            e->rect.y = y;
            e->rect.w = content->rect.w;
        }
        if (auto* label = item->GetComponentInChildren<ty::ui::Label>(true)) label->text = shown;
        if (!button) continue;
        // Captures a copy of the full file name, since the list it refers to ends with this
        // function.
        button->onClick.Subscribe([this, name]() { HandleFileSelect(name); }, this);
        buttons.push_back(button);
    }
}

void UIOpenDialog::HandleFileSelect(const std::string& filename) {
    result = filename;
    done = true;
}

void UIOpenDialog::HandleCancelClick() {
    done = true;
    cancel = true;
}

}  // namespace Orvane::Toppleyard
