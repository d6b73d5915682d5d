#pragma once
// The open dialog: one item per saved track, in the order the file system
// lists them, and Cancel. The storage sequence polls the outcome fields once
// per frame.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class UIOpenDialog : public ty::Component {
public:
    // From one item to the next; an item is kItemHeight - kItemGap tall.
    static constexpr float kItemHeight = 130;
    static constexpr float kItemGap = 10;

    ty::ui::Element* content = nullptr;   // receives the items; set in the template
    ty::Prefab sceneFileItem;             // a button with a label among its children
    ty::ui::Button* cancelBtn = nullptr;  // set in the template
    std::string result;                   // the chosen file name, with ".scene", without the folder
    bool done = false;
    bool cancel = false;

    void HandleFileSelect(const std::string& filename);
    void HandleCancelClick();
    // The items' buttons, in list order.
    const std::vector<ty::ui::Button*>& items() const { return buttons; }

    void Awake() override;
    // Subscribes Cancel and builds the list.
    void Start() override;
    void OnDestroy() override;

private:
    void ListFiles();

    ty::ui::Panel* ui = nullptr;
    std::vector<ty::ui::Button*> buttons;
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
