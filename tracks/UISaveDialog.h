#pragma once
// The save dialog: a name field that refuses characters a file name cannot
// hold, Save and Cancel, and the question before an existing track is
// replaced. The storage sequence polls the outcome fields once per frame.

#include <string>

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class UISaveDialog : public ty::Component {
public:
    bool done = false;                        // the user saved or cancelled
    bool save = false;                        // with done: write `result`
    bool cancel = false;                      // with done: write nothing
    ty::ui::InputField* saveInput = nullptr;  // set in the template
    ty::ui::Button* saveBtn = nullptr;        // set in the template
    ty::ui::Button* cancelBtn = nullptr;      // set in the template
    std::string result;  // data folder + "/" + name + ".scene", set by a save click

    // The per-character check of saveInput, on whole characters (code
    // points): the character, or U'\0' to insert nothing (NUL, '/', '\\',
    // ':', '.', and any character that would make `text` longer than
    // kMaxTrackNameBytes).
    static char32_t MyValidate(const std::string& text, int pos, char32_t charToValidate);
    void SetInputText(const std::string& text);
    std::string GetInputText() const;

    void HandleOverwriteYes();
    void HandleOverwriteNo();
    // Clears the outcome and shows the panel; no flow needs them (a copy is
    // shown by being made).
    void Show();
    void Hide();

    // The check and the button handlers are installed at creation, so a name
    // typed before the first frame is checked too; Enter in the field presses Save.
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleSaveClick();
    void HandleCancelClick();

    ty::ui::Panel* ui = nullptr;
    SceneController* controller = nullptr;
    ty::ObjectHandle overwriteQuestion;  // the "File Exists" question, while asked
};

}  // namespace Orvane::Toppleyard
