#pragma once
// The open dialog: one item per saved track, newest first, each with its number
// of dominoes and when it last changed, a Rename and a Delete button beside it,
// and Cancel. Rename opens a name field in the dialog (the save dialog's rule for
// names; a name taken is refused); Delete asks first. The storage sequence polls
// the outcome fields once per frame.
//
// Paths: "openDialog/item/NAME" opens a track, "openDialog/rename/NAME" and
// "openDialog/delete/NAME" act on it, "openDialog/renameCard/renameInput",
// ".../renameOk" and ".../renameCancel" finish a rename.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

// When a track last changed, as a player reads it: "today 14:05", "yesterday 09:30",
// or a date ("3 Jan 2027"), in local time, `now` being the present moment.
std::string DescribeChange(std::int64_t when, std::int64_t now);

class UIOpenDialog : public ty::Component {
public:
    // From one item to the next; an item is kItemHeight - kItemGap tall.
    static constexpr float kItemHeight = 130;
    static constexpr float kItemGap = 10;

    ty::ui::Element* content = nullptr;   // receives the items; set in the template
    ty::Prefab sceneFileItem;             // a button with a label among its children
    ty::ui::Button* cancelBtn = nullptr;  // set in the template
    // The rename card, hidden until a Rename is pressed; set in the template.
    ty::Object* renameCard = nullptr;
    ty::ui::InputField* renameInput = nullptr;
    ty::ui::Button* renameOk = nullptr;
    ty::ui::Button* renameCancel = nullptr;
    std::string result;  // the chosen file name, with ".scene", without the folder
    bool done = false;
    bool cancel = false;

    void HandleFileSelect(const std::string& filename);
    void HandleCancelClick();
    // Opens the rename card for the track `name` (without ".scene").
    void HandleRenameClick(const std::string& name);
    void HandleRenameConfirm();
    // Asks whether to delete the track `name`; Yes deletes it and lists again.
    void HandleDeleteClick(const std::string& name);
    // The items' buttons, in list order.
    const std::vector<ty::ui::Button*>& items() const { return buttons; }
    // Pictures made for tracks that had none, at most this many a frame, so that the
    // dialog opens at once however many old tracks there are.
    static constexpr int kPicturesPerFrame = 2;
    // The picture file of each item, in list order; empty while it has none.
    const std::vector<std::string>& pictures() const { return pictures_; }
    // Tracks still waiting for their picture.
    std::size_t picturesToMake() const { return toPicture_.size(); }
    // The track the rename card is open for, or empty.
    const std::string& renaming() const { return renaming_; }

    void Awake() override;
    // Subscribes Cancel and builds the list.
    void Start() override;
    // Makes a few of the missing pictures.
    void Update() override;
    void OnDestroy() override;

private:
    void ListFiles();
    void ClearList();
    // Shows the picture of item `i` (made or found).
    void ShowPicture(std::size_t i);

    ty::ui::Panel* ui = nullptr;
    std::vector<ty::ui::Button*> buttons;
    std::vector<ty::Object*> listed;  // what ListFiles made under `content`
    std::string renaming_;
    std::vector<std::string> pictures_;
    std::vector<std::size_t> toPicture_;  // items whose picture is still to be made, in order
    std::vector<std::string> itemFiles_;
    ty::ObjectHandle question_{};
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
