#include "tools/UIBuildWarning.h"

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "tools/ToolPreview.h"

namespace Orvane::Toppleyard {

void UIBuildWarning::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIBuildWarning wakes");
}

void UIBuildWarning::Start() {
    if (panel) panel->Hide(true);
}

void UIBuildWarning::Update() {
    const BuildWarnings* warnings =
        controller->placer ? OpenToolWarnings(*controller->placer) : nullptr;
    std::string text = warnings ? warnings->InWords() : std::string();
    if (text == shown_) return;
    shown_ = std::move(text);
    if (line) line->text = shown_;
    if (!panel) return;
    if (shown_.empty()) {
        panel->Hide(false);
    } else {
        panel->Show(false);
    }
}

}  // namespace Orvane::Toppleyard
