#pragma once
// The main panels of the screen, the ways they are shown and hidden
// together, and the yes/no question the track flows ask.

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class UIController : public ty::Component {
public:
    ty::ui::Panel* topBar = nullptr;
    ty::ui::Panel* playback = nullptr;
    ty::ui::Panel* playbtn = nullptr;
    ty::ui::Panel* scanning = nullptr;
    ty::ui::Panel* segments = nullptr;
    ty::ui::Panel* colors = nullptr;
    ty::ui::Panel* timescale = nullptr;
    ty::ui::Panel* addDominoBtn = nullptr;

    // topBar, segments and addDominoBtn, in this order.
    void HideUI(bool instant);
    // topBar and addDominoBtn; segments stays as it is.
    void ShowUI(bool instant);
    void HidePlaybackUI(bool instant);
    void ShowPlaybackUI(bool instant);
    void HidePlayButton(bool instant);
    void ShowPlayButton(bool instant);

    // Asks a question with "No" and "Yes" buttons that stays until answered;
    // the answer arrives later through the matching action.
    void ShowNotificationYesNo(std::function<void()> OnYes, std::function<void()> OnNo,
                               std::string msg, std::string title);

    void Start() override;
};

}  // namespace Orvane::Toppleyard
