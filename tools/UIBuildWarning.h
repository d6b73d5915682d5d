#pragma once
// The line that says what the open tool's run would do wrong where it would stand
// (BuildWarnings): shown while the previewed run has a warning, gone otherwise.

#include <string>

#include "platform/Component.h"

namespace ty::ui {
class Label;
class Panel;
}  // namespace ty::ui

namespace Orvane::Toppleyard {

class SceneController;

class UIBuildWarning : public ty::Component {
public:
    ty::ui::Panel* panel = nullptr;  // shown with a warning; set in the scene
    ty::ui::Label* line = nullptr;   // the warning in words; set in the scene

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    SceneController* controller = nullptr;
    std::string shown_;
};

}  // namespace Orvane::Toppleyard
