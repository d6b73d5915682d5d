#pragma once
// The first-time hints: once the board is in the room, "Press + to add dominoes" until the
// player opens the tool menu; then, with a tool open, "Aim with the centre of the screen"
// until the player adds a run. Each goes for good once the player has done what it says
// (kept in the preference store), so a player sees each one only until then.

#include <string>

#include "platform/Component.h"

namespace ty::ui {
class Label;
class Panel;
}  // namespace ty::ui

namespace Orvane::Toppleyard {

class SceneController;

class UIFirstSteps : public ty::Component {
public:
    static constexpr const char* kAddHint = "Press + to add dominoes";
    static constexpr const char* kAimHint = "Aim with the centre of the screen";
    // Preference keys: 1 once the player has done what the hint says.
    static constexpr const char* kAddDoneKey = "HintAddDominoesDone";
    static constexpr const char* kAimDoneKey = "HintAimDone";

    ty::ui::Panel* addPanel = nullptr;  // shows kAddHint; set in the scene
    ty::ui::Panel* aimPanel = nullptr;  // shows kAimHint; set in the scene

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool Done(const char* key) const;
    void MarkDone(const char* key);
    static void Show(ty::ui::Panel* panel, bool on);

    SceneController* controller = nullptr;
    int dominoesWhenAiming_ = -1;  // the board's count when the aim hint came up
};

}  // namespace Orvane::Toppleyard
