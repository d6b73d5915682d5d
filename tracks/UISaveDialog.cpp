#include "tracks/UISaveDialog.h"

#include "platform/Assert.h"
#include "platform/Files.h"
#include "platform/Utf8.h"
#include "platform/World.h"
#include "stage/SceneController.h"
#include "tracks/SaveLoad.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {

// The limit counts UTF-8 bytes, not characters: with one byte left, "e" is accepted but "é", which
// takes two, is refused. The position is ignored, as only the total length matters.
char32_t UISaveDialog::MyValidate(const std::string& text, int, char32_t charToValidate) {
    if (IsForbiddenNameChar(charToValidate)) return U'\0';
    std::string added;
    ty::utf8::Append(added, charToValidate);
    return text.size() + added.size() > kMaxTrackNameBytes ? U'\0' : charToValidate;
}

void UISaveDialog::SetInputText(const std::string& text) {
    if (saveInput) saveInput->SetText(text);
}

std::string UISaveDialog::GetInputText() const {
    return saveInput ? saveInput->text() : std::string();
}

void UISaveDialog::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UISaveDialog wakes");
    ui = GetComponent<ty::ui::Panel>();
    if (saveBtn) saveBtn->onClick.Subscribe([this]() { HandleSaveClick(); }, this);
    if (cancelBtn) cancelBtn->onClick.Subscribe([this]() { HandleCancelClick(); }, this);
    if (saveInput) {
        saveInput->onValidateInput = &UISaveDialog::MyValidate;
        // Enter in the name field is the Save button, pressed as a finger would.
        saveInput->onSubmit.Subscribe(
            [this]() {
                if (saveBtn) (void)ty::ui::Press(*saveBtn);
            },
            this);
    }
}

void UISaveDialog::OnDestroy() {
    if (saveInput) saveInput->onSubmit.UnsubscribeOwner(this);
    if (cancelBtn) cancelBtn->onClick.UnsubscribeAll();
    if (saveBtn) saveBtn->onClick.UnsubscribeAll();
    // A question about this dialog's file has nothing to answer once it is gone.
    world().Destroy(world().Resolve(overwriteQuestion));
}

// An empty name leaves the dialog open with its outcome unchanged.
void UISaveDialog::HandleSaveClick() {
    const std::string name = GetInputText();
    if (name.empty()) return;
    if (!IsValidTrackName(name)) {
        // Only a name put in by code (a stored title) can get here: typing
        // never inserts these characters. The dialog stays for a new name.
        ShowTrackProblem(world(), "Invalid Name",
                         "A track name cannot contain a full stop, a slash, a backslash or a "
                         "colon. Please choose another name.");
        return;
    }
    const SaveLoad* storage = controller->saveLoad;
    const std::string folder = storage ? storage->path : world().dataFolder;
    // Set before the existence test, because the Yes answer only raises flags and relies on this
    // path. Folder "data" and name "Run" give "data/Run.scene".
    result = folder + "/" + name + std::string(kTrackExtension);
    if (!ty::FileExists(result)) {
        done = true;
        save = true;
        return;
    }
    auto* root = world().FindObjectOfType<ty::ui::UiRoot>();
    if (!root) return;
    // The answer may come after the dialog is gone (cancelled meanwhile).
    ty::World* w = &world();
    const ty::ObjectHandle self = object().handle();
    // Holds a handle instead of this, so a late answer looks the dialog up again and does nothing
    // if it is gone or marked destroyed.
    auto answer = [w, self](bool yes) {
        ty::Object* o = w->Resolve(self);
        if (!o || o->destroyed()) return;
        if (auto* d = o->GetComponent<UISaveDialog>()) {
            if (yes) {
                d->HandleOverwriteYes();
            } else {
                d->HandleOverwriteNo();
            }
        }
    };
    ty::ui::Notification* question = root->ShowNotification(
        "UINotification_FileExists", "File Exists", "Overwrite existing file?",
        {{"No", "No", [answer]() { answer(false); }},
         {"Yes", "Yes", [answer]() { answer(true); }, /*primary=*/true}},
        -1);
    // Kept so that OnDestroy can take the question down with the dialog.
    if (question) overwriteQuestion = question->object().handle();
}

void UISaveDialog::HandleCancelClick() {
    cancel = true;
    done = true;
}

void UISaveDialog::HandleOverwriteYes() {
    done = true;
    save = true;
}

// No ends the whole dialog as a cancel; it does not return to the name field.
void UISaveDialog::HandleOverwriteNo() {
    cancel = true;
    done = true;
}

// Clears the old outcome before showing, so a poller cannot take the previous answer for a new
// one. The text in the name field stays.
void UISaveDialog::Show() {
    result.clear();
    done = save = cancel = false;
    if (ui) ui->Show(false);
}

void UISaveDialog::Hide() {
    if (ui) ui->Hide(false);
}

}  // namespace Orvane::Toppleyard
