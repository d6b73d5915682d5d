#pragma once
// What a phone's Back button does in the game: it closes what is open, the topmost
// thing first, one thing a press, as the player would close it by hand (a question
// or a dialog is cancelled, never answered yes). Nothing open: Back is the page's.

#include <string_view>

namespace Orvane::Toppleyard {

class SceneController;

// What can be open, the topmost first: a notification (a question, a message) over a
// dialog (save, open) over the settings menu, the adjust screen, a move of the board
// that can be cancelled, a tool, and last the segment menu.
enum class OpenThing {
    Nothing,
    Notification,
    Dialog,
    Settings,
    AdjustScreen,
    SceneMove,
    Tool,
    SegmentMenu,
};

// "notification", "dialog", "settings", "adjust", "move", "tool", "segments";
// "nothing" for Nothing.
std::string_view OpenThingName(OpenThing thing);

// What Back would close now.
OpenThing TopmostOpen(SceneController& hub);

// Closes the topmost thing open: the notification's or dialog's cancel button
// pressed (a message without buttons removed), the settings toggle turned off, the
// adjust screen's Done or the move's Cancel pressed, the tool ended (as its Done
// does), the segment menu hidden. Returns what it closed; Nothing when nothing was
// open, or when what is open refused to close (its control cannot be pressed now).
OpenThing CloseTopmost(SceneController& hub);

}  // namespace Orvane::Toppleyard
